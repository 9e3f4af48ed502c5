/*
 * Holds the named colours and shade ramps that the sprite code draws from. Ramps run from dark to
 * light, and sprites use them either by index or through pick with a light value, so inserting a
 * shade shifts the indexed uses.
 */
#pragma once

#include "canvas.h"
#include "shapes.h"

// One shared palette keeps every sprite looking like the same game.
namespace pal {

// Opaque, as hex defaults to alpha 255; a second outline pass relies on that to grow from the
// first.
inline const Rgba kOutline = hex(0x1a1226);
inline const Rgba kWhite = hex(0xffffff);
inline const Rgba kBlack = hex(0x0e0a14);

inline const Ramp kWood{{hex(0x4a2a14), hex(0x7a4820), hex(0xa86a34), hex(0xcf9150), hex(0xeebb78)}};
inline const Ramp kRed{{hex(0x4c0c14), hex(0x8a1a1e), hex(0xc62a26), hex(0xec5636), hex(0xff9a6a)}};
inline const Ramp kSteel{{hex(0x2c3040), hex(0x4e566c), hex(0x7c86a0), hex(0xb0bad0), hex(0xe8eef8)}};
inline const Ramp kIron{{hex(0x1e2029), hex(0x353a4a), hex(0x525a70), hex(0x7a84a0), hex(0xb4bed6), hex(0xeef2fa)}};
inline const Ramp kBrass{{hex(0x4a2c0c), hex(0x805016), hex(0xbc8428), hex(0xe8b848), hex(0xfff0a0)}};
inline const Ramp kOlive{{hex(0x1e2a14), hex(0x3a4a22), hex(0x5a6e34), hex(0x82964c), hex(0xb0c070)}};
// Four shades here and in kYellow, so 3 is their highest index.
inline const Ramp kRope{{hex(0x5a3c1c), hex(0x9a7038), hex(0xc8a060), hex(0xe8cc90)}};
inline const Ramp kYellow{{hex(0x9a5a08), hex(0xf09a10), hex(0xffc820), hex(0xfff4a0)}};
inline const Ramp kFire{{hex(0xa01810), hex(0xe84818), hex(0xff9020), hex(0xffd040), hex(0xfff8c0)}};

}  // namespace pal
