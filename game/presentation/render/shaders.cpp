// Shader sources. Lighting follows the hour's numbers from the core: a sun with a filtered
// shadow map, a hemisphere sky/ground term, ambient and a flat environment term, then
// exponential-squared fog in the sky colour. Everything renders in linear light into a
// floating-point target; the output pass applies exposure, ACES filmic and sRGB.
#include "game/presentation/render/shaders.hpp"

namespace bramble::shaders {

// The sun's shadow, shared by every lit surface: a 3 x 3 filtered look-up in the shadow map.
// Prepended to fragment shaders that light with the sun (see GlProgram::build).
const char* const SUN_SHADOW_GLSL = R"(
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
float sunShadow(vec4 lightPos) {
    vec3 p = lightPos.xyz / lightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadow, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0006));
    return lit / 9.0;
}
)";

const char* const TERRAIN_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec2 aUv;
uniform vec3 uOrigin;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
out vec4 vLight;
out vec2 vUv;
void main() {
    vec3 w = aPos + uOrigin;
    vWorld = w;
    vNormal = aNormal;
    vColor = aColor;
    vUv = aUv;
    vLight = uLightViewProj * vec4(w + aNormal * 0.06, 1.0);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Calls sunShadow, so it compiles only with SUN_SHADOW_GLSL prepended. uSunDir must be a unit
// vector pointing towards the sun. Without the atlas the colour is clamped before pow, which is
// undefined for negative input. Snow weight runs from 0 at n.y = 0.55 to 1 at 0.9: walls stay
// bare, while a flat top with uSnow = 0.82 becomes 82% snow. The plain grain of 0.5 makes the snow
// factor exactly 1. Fog grows with distance squared: at density 0.0015 and 400 units the exponent
// is 0.36, giving about 30% fog.
const char* const TERRAIN_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
in vec4 vLight;
in vec2 vUv;
uniform bool uUseAtlas;
uniform sampler2D uAtlas;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunI;
uniform vec3 uHemiSky;
uniform vec3 uHemiGround;
uniform float uHemiI;
uniform float uAmbI;
uniform float uEnvI;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform float uColorScale;
uniform float uClipY;
uniform float uSnow;      // how thickly snow lies on the tops (Winter)
uniform vec3 uSnowColor;  // linear
out vec4 fragColor;

void main() {
    if (vWorld.y > uClipY) discard;
    vec3 n = normalize(vNormal);
    // With the atlas the vertex colour is the corner's light (a grey, already linear) over
    // the tile's texel; without it the vertex colour carries the block's own colour.
    vec3 base = uUseAtlas ? texture(uAtlas, vUv).rgb * vColor * uColorScale
                          : pow(clamp(vColor * uColorScale, 0.0, 1.0), vec3(2.2));
    // Snow settles on what faces the sky; the texture's grain still shows through a little.
    if (uSnow > 0.0) {
        float lie = uSnow * smoothstep(0.55, 0.9, n.y);
        float grain = uUseAtlas ? dot(texture(uAtlas, vUv).rgb, vec3(0.33)) : 0.5;
        vec3 snow = uSnowColor * (0.88 + 0.24 * grain) * (uUseAtlas ? vColor : vec3(1.0));
        base = mix(base, snow, lie);
    }
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 hemi = mix(uHemiGround, uHemiSky, n.y * 0.5 + 0.5) * uHemiI;
    // Lambertian: every light's irradiance over pi, as physically based lights are.
    vec3 light = hemi + vec3(uAmbI + uEnvI) + uSunColor * uSunI * ndl * sunShadow(vLight);
    vec3 col = base * light * 0.31831;
    float d = length(vWorld - uCamPos);
    float fog = 1.0 - exp(-uFogDensity * uFogDensity * d * d);
    fragColor = vec4(mix(col, uFogColor, clamp(fog, 0.0, 1.0)), 1.0);
}
)";

// The position must be built exactly as in TERRAIN_VS, with the same uOrigin and light matrix, or
// shadows come away from the blocks that cast them. The push along the normal is left out here on
// purpose, as it has to separate the lit surface from the stored depth. Only attribute 0 is read,
// so a mesh with more attributes can be drawn unchanged.
const char* const SHADOW_VS = R"(
layout(location = 0) in vec3 aPos;
uniform vec3 uOrigin;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(aPos + uOrigin, 1.0); }
)";

// Empty because the shadow map needs depth alone, which the rasteriser writes without any help.
// Adding a discard or writing gl_FragDepth here would change what casts a shadow and usually costs
// the early depth test.
const char* const SHADOW_FS = R"(
void main() {}
)";

// Unlike terrain, the river's vertices are already in world space, so there is no origin to add.
// No normal is passed on either, because WATER_FS treats the surface as level. The texture
// coordinates go through unscaled: how often the water repeats is decided by the mesh, and values
// beyond 1 rely on the texture's wrap mode.
const char* const WATER_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vWorld = aPos;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const WATER_FS = R"(
in vec3 vWorld;
in vec2 vUv;
uniform bool uUseTexture;
uniform sampler2D uWaterTex;
uniform vec3 uWaterColor;
uniform float uOpacity;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunI;
uniform float uHemiI;
uniform float uAmbI;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform float uGloss;
out vec4 fragColor;
void main() {
    vec3 base = pow(uWaterColor, vec3(2.2));
    if (uUseTexture) base *= texture(uWaterTex, vUv).rgb;
    vec3 v = normalize(uCamPos - vWorld);
    vec3 h = normalize(v + uSunDir);
    float glint = pow(max(h.y, 0.0), 60.0) * uGloss;
    vec3 col = base * (uHemiI + uAmbI + uSunI * max(uSunDir.y, 0.0)) * 0.31831 + uSunColor * uSunI * glint;
    float d = length(vWorld - uCamPos);
    float fog = 1.0 - exp(-uFogDensity * uFogDensity * d * d);
    fragColor = vec4(mix(col, uFogColor, clamp(fog, 0.0, 1.0)), uOpacity);
}
)";

// The build grid: thin lines laid just over the ground.
const char* const GRID_VS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// The lines take no light, shadow or fog, so uColor arrives in the target as given. In the linear
// scene target it must therefore be a linear colour, and exposure and tone mapping still alter it
// later. Its alpha matters only while blending is on.
const char* const GRID_FS = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Builds one oversized triangle from the vertex number, with no buffers: ids 0, 1 and 2 give p =
// (0,0), (2,0) and (0,2), so corners (-1,-1), (3,-1) and (-1,3). The part on screen has vUv from 0
// to 1, with no diagonal seam as two triangles would have. Draw exactly three vertices; a core
// context still needs a vertex array bound, even an empty one.
const char* const FULLSCREEN_VS = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Picks out what will bloom. The cut is a ramp 0.1 wide rather than a hard step, so pixels near
// the threshold don't flicker on and off: with uThreshold = 1.0, luminance 1.05 keeps half its
// colour and 1.1 or more keeps it all. Scaling the whole colour by one factor preserves its hue.
const char* const BRIGHT_FS = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    fragColor = vec4(c * smoothstep(uThreshold, uThreshold + 0.1, l), 1.0);
}
)";

// One direction of a separable blur: uStep is a texel's size along x or y, and a full blur takes
// one pass for each, 9 + 9 reads in place of 81. The centre weight plus twice the other four comes
// to 1, so brightness is kept; change one weight and the rest must be rebalanced. The source must
// not be the texture being drawn into.
const char* const BLUR_FS = R"(
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 c = texture(uSrc, vUv).rgb * w[0];
    for (int i = 1; i < 5; ++i) {
        c += texture(uSrc, vUv + uStep * float(i)).rgb * w[i];
        c += texture(uSrc, vUv - uStep * float(i)).rgb * w[i];
    }
    fragColor = vec4(c, 1.0);
}
)";

// Bloom mix and the colour grade, still in linear light.
const char* const GRADE_FS = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomStrength;
uniform float uWarmth;
uniform float uSaturation;
uniform float uContrast;
uniform float uVignette;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb + texture(uBloom, vUv).rgb * uBloomStrength;
    c.r += uWarmth;
    c.b -= uWarmth * 0.5;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(l), c, uSaturation);
    c = (c - 0.5) * uContrast + 0.5;
    vec2 d = vUv - 0.5;
    c *= clamp(1.0 - uVignette * dot(d, d), 0.0, 1.0);
    fragColor = vec4(max(c, 0.0), 1.0);
}
)";

// Exposure, ACES filmic (the fitted curve) and sRGB encoding, shared by the scene's output
// pass and anything else that finishes colours the same way (model thumbnails).
const char* const TONE_MAP_GLSL = R"(
uniform float uExposure;
vec3 RRTAndODTFit(vec3 v) {
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return a / b;
}
vec3 acesFilmic(vec3 color) {
    const mat3 inM = mat3(vec3(0.59719, 0.07600, 0.02840), vec3(0.35458, 0.90834, 0.13383),
                          vec3(0.04823, 0.01566, 0.83777));
    const mat3 outM = mat3(vec3(1.60475, -0.10208, -0.00327), vec3(-0.53108, 1.10813, -0.07276),
                           vec3(-0.07367, -0.00605, 1.07602));
    color *= uExposure / 0.6;
    color = inM * color;
    color = RRTAndODTFit(color);
    color = outM * color;
    return clamp(color, 0.0, 1.0);
}
vec3 toSrgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}
)";

// Needs TONE_MAP_GLSL prepended, which also declares uExposure. Tone mapping must come first: its
// final clamp gives toSrgb the 0 to 1 range it needs, since the fitted curve dips just below zero
// for black and pow can't take that. The result is already encoded, so a target that converts to
// sRGB by itself would brighten it twice. Alpha carries the encoded colour's luma, not opacity;
// FXAA_FS works out its own luma from rgb.
const char* const OUTPUT_FS = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    vec3 o = toSrgb(acesFilmic(c));
    fragColor = vec4(o, dot(o, vec3(0.299, 0.587, 0.114)));
}
)";

// A light fast approximate anti-aliasing pass over the display-ready image.
const char* const FXAA_FS = R"(
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
    vec3 rgbNW = texture(uSrc, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 rgbNE = texture(uSrc, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 rgbSW = texture(uSrc, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 rgbSE = texture(uSrc, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    vec3 rgbM = texture(uSrc, vUv).rgb;
    vec3 luma = vec3(0.299, 0.587, 0.114);
    float lNW = dot(rgbNW, luma), lNE = dot(rgbNE, luma), lSW = dot(rgbSW, luma);
    float lSE = dot(rgbSE, luma), lM = dot(rgbM, luma);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), ((lNW + lSW) - (lNE + lSE)));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uSrc, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uSrc, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uSrc, vUv + dir * -0.5).rgb + texture(uSrc, vUv + dir * 0.5).rgb);
    float lB = dot(b, luma);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

// The selection outline: where an outlined object's mask has an edge within the line's
// thickness, the edge colour is laid over the scene (the visible colour where the object is in
// view, the hidden one where something stands in front of it), with a soft glow around it.
// Mask channels: r selection, g gather hover that can be gathered, b one that cannot.
const char* const OUTLINE_FS = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uMask;
uniform vec2 uTexel;
uniform float uThickness;
uniform float uStrength;
uniform float uGlow;
uniform vec3 uVisible[3];
uniform vec3 uHidden[3];
out vec4 fragColor;
const vec2 RING[8] = vec2[](vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1),
                            vec2(0.707, 0.707), vec2(-0.707, 0.707), vec2(0.707, -0.707),
                            vec2(-0.707, -0.707));
void main() {
    vec3 col = texture(uScene, vUv).rgb;
    vec3 centre = texture(uMask, vUv).rgb;
    vec3 lo = centre, hi = centre, halo = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        vec3 m = texture(uMask, vUv + RING[i] * uTexel * uThickness).rgb;
        lo = min(lo, m);
        hi = max(hi, m);
        halo += step(0.25, texture(uMask, vUv + RING[i] * uTexel * 4.0).rgb);
    }
    for (int c = 0; c < 3; ++c) {
        float inside = step(0.25, centre[c]);
        // An edge where coverage changes within the thickness.
        float edge = step(0.25, hi[c]) - step(0.25, lo[c]);
        vec3 tone = hi[c] > 0.75 ? uVisible[c] : uHidden[c];
        float a = clamp(edge * uStrength / 6.0, 0.0, 1.0);
        col = mix(col, tone * 1.6, a);
        // The glow: a faint wash just outside the silhouette.
        col += tone * uGlow * 0.35 * (1.0 - inside) * (halo[c] / 8.0);
    }
    fragColor = vec4(col, 1.0);
}
)";

} // namespace bramble::shaders
