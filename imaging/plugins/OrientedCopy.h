// Decoded rows written to their upright place in a 32-bit picture buffer.
#pragma once

#include <cstdint>

// Orientations 5 to 8 exchange the picture's axes.
inline bool OrientationTransposes(int32_t Orientation) { return Orientation >= 5 && Orientation <= 8; }

// Row Y of a W x H picture (Components 1: gray, 3: red, green, blue) into Buffer,
// which holds the upright picture: W x H, or H x W for orientations 5 to 8,
// 4 bytes per pixel (blue, green, red, 0).
void PutUprightRow(uint32_t* Buffer, int32_t W, int32_t H, int32_t Orientation, int32_t Y, const uint8_t* Row,
                   int32_t Components);

// Orientations 1 and 4 keep each stored row a row of the upright picture.
inline bool RowsStayRows(int32_t Orientation) { return Orientation == 1 || Orientation == 4; }

// For those: where row Y of a W x H picture lies in its upright Buffer.
uint32_t* UprightRow(uint32_t* Buffer, int32_t W, int32_t H, int32_t Orientation, int32_t Y);

// Sets the fourth byte of W pixels to 0 (rows decoded with a filler byte).
void ClearFourthBytes(uint32_t* Row, int32_t W);
