// The one palette every model and picture draws from: warm, soft and saturated.
#pragma once

#include "kit.hpp"

namespace artgen::pal {

// Being inline, each colour is one object shared by all files that include this header, so an edit
// here recolours every model that uses the name. Models that write the same value as a literal are
// not reached.
inline const Rgb leaf = hex(0x5DAA4A), leafDark = hex(0x3F8A3E), leafLight = hex(0x8CCB5A);
inline const Rgb pine = hex(0x2F7A4F), pineDark = hex(0x23613F);
inline const Rgb grass = hex(0x6DB552), soil = hex(0x7A5235), soilDark = hex(0x5E3D27);
inline const Rgb bark = hex(0x8A5A3A), barkDark = hex(0x6A4129);
inline const Rgb wood = hex(0xB9814F), woodLight = hex(0xD9A66B), woodDark = hex(0x8C5A35);
inline const Rgb plank = hex(0xC89461), thatch = hex(0xE0B75E), straw = hex(0xEBCB7A);
// The outcrops in nature.cpp darken and lighten whichever of these they are given, so a change
// here shifts their side boulders as well.
inline const Rgb stone = hex(0xA59C8E), stoneLight = hex(0xC4BCAE), stoneDark = hex(0x7D7468);
inline const Rgb roofRed = hex(0xC9553F), roofBlue = hex(0x4C78A8), roofGreen = hex(0x4F8F5A);
inline const Rgb roofSlate = hex(0x5F6B7A), roofOrange = hex(0xD7823F);
inline const Rgb cream = hex(0xF3E3C3), plaster = hex(0xEAD7B4), white = hex(0xF8F4EA);
inline const Rgb brick = hex(0xB3604A), clay = hex(0xC27C4E);
inline const Rgb water = hex(0x5AA0D8), waterDeep = hex(0x3F7FBF);
inline const Rgb iron = hex(0x8E949C), ironDark = hex(0x5C6168), copper = hex(0xC87A45);
// The starmetal crystals repeat this gold as a literal; change both to keep them alike.
inline const Rgb gold = hex(0xE8C24A), glowWarm = hex(0xFFD27A);
inline const Rgb canvas = hex(0xEADFC6), cloth = hex(0xD9C7A0);
inline const Rgb red = hex(0xD9483B), orange = hex(0xEE8A2F), yellow = hex(0xF2C84B);
inline const Rgb purple = hex(0x8A4FA3), pink = hex(0xE98AA8), blue = hex(0x4F8FD0);
inline const Rgb outline = hex(0x4A3222); // the dark brown of outlines in 2D art

} // namespace artgen::pal
