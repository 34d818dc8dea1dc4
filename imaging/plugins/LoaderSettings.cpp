/*
 * Holds the single shared settings record, starting from the header's defaults.
 */
#include "imaging/plugins/LoaderSettings.h"

TLoaderSettings LoaderSettings;
