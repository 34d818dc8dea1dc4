/*
 * Gives the interface's virtual destructor its body, so a saver can be deleted through a base
 * pointer.
 */
#include "model/AbstractSettingsSaver.h"

TAbstractSettingsSaver::~TAbstractSettingsSaver() = default;
