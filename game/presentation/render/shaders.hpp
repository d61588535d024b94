// GLSL sources of the scene and the post-processing chain (version line added on compile).
#pragma once

namespace bramble::shaders {

extern const char* const SUN_SHADOW_GLSL;
extern const char* const TERRAIN_VS;
extern const char* const TERRAIN_FS;
extern const char* const SHADOW_VS;
extern const char* const SHADOW_FS;
extern const char* const WATER_VS;
extern const char* const WATER_FS;
extern const char* const GRID_VS;
extern const char* const GRID_FS;
extern const char* const FULLSCREEN_VS;
extern const char* const BRIGHT_FS;
extern const char* const BLUR_FS;
extern const char* const GRADE_FS;
extern const char* const TONE_MAP_GLSL;
extern const char* const OUTPUT_FS;
extern const char* const FXAA_FS;
extern const char* const OUTLINE_FS;

} // namespace bramble::shaders
