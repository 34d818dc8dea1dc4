// The numbers the engine interface passes on to the 3D device: render and
// texture-stage states, sampler types and their values, primitive types and the
// vertex format. They are Direct3D's own numbers; sampler types are numbered as
// in later Direct3D versions.
#pragma once

#include <cstdint>

namespace EngineState {

// Texture-stage states.
constexpr uint32_t ColorOp = 1;
constexpr uint32_t ColorArg1 = 2;
constexpr uint32_t ColorArg2 = 3;
constexpr uint32_t AlphaOp = 4;
constexpr uint32_t AlphaArg1 = 5;
constexpr uint32_t TexCoordIndex = 11;

// Texture-stage operations and arguments.
constexpr uint32_t OpDisable = 1;
constexpr uint32_t OpSelectArg1 = 2;
constexpr uint32_t ArgDiffuse = 0;
constexpr uint32_t ArgCurrent = 1;
constexpr uint32_t ArgTexture = 2;
constexpr uint32_t ArgTextureFactor = 3;

// Sampler types.
constexpr uint32_t SamplerAddressU = 1;
constexpr uint32_t SamplerAddressV = 2;
constexpr uint32_t SamplerMagFilter = 5;
constexpr uint32_t SamplerMinFilter = 6;
constexpr uint32_t SamplerMipFilter = 7;

// Sampler values.
constexpr uint32_t AddressClamp = 3;
constexpr uint32_t FilterPoint = 1;
constexpr uint32_t FilterLinear = 2;

// Render states.
constexpr uint32_t RenderTextureFactor = 60;

// Primitive types.
constexpr uint32_t PointList = 1;
constexpr uint32_t LineList = 2;
constexpr uint32_t TriangleList = 4;

// Position, normal and one pair of texture coordinates (TTexturedVertex).
constexpr uint32_t TexturedVertexFormat = 0x112;
// Position, normal and two pairs of texture coordinates (TStampVertex).
constexpr uint32_t TwoTexturedVertexFormat = 0x212;

}  // namespace EngineState
