// Small valid files of each format the standard plug-in reads: the fuzz
// targets' seed corpora.
#pragma once

#include <vector>

#include "tests/imaging/plugins/PictureFiles.h"

std::vector<TBytes> BmpSeeds();
std::vector<TBytes> PpmSeeds();
std::vector<TBytes> JpegSeeds();
