/*
 * Supplies the one-argument ChangePassword as a call that returns at once.
 */
#include "shell/PasswordChange.h"

void ChangePassword(HWND) {}
