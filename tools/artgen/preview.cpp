// bramblecroft-artgen-preview: a software-rendered look at the generated models, for checking
// the art without the game. Writes contact sheets of every model (or the named ones), each in
// a 256 px cell seen from the game's three-quarter view, and optionally a strip of frames of
// one rigged model playing a clip.
//
//   bramblecroft-artgen-preview --list assets/art/model_list.txt --out DIR [--only A,B]
//                               [--clip NAME --frames N]
//   bramblecroft-artgen-preview --montage PNG_FOLDER --out DIR   (tiles pictures into one sheet)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <stb_image.h>

#include "canvas.hpp"
#include "registry.hpp"

using namespace artgen;

namespace {

// Joint world matrices for a clip at time t (or the bind pose when clip is null).
std::vector<glm::mat4> posedJoints(const Model& m, const Clip* clip, float t) {
    // Starts from the bind pose as offsets from parent to child, with no rotation and unit scale.
    // Joints without a track keep these values.
    const size_t n = m.joints.size();
    std::vector<glm::vec3> tr(n), sc(n, glm::vec3(1));
    std::vector<glm::quat> rot(n, glm::quat(1, 0, 0, 0));
    for (size_t j = 0; j < n; ++j)
        tr[j] = m.joints[j].parent >= 0
                    ? m.joints[j].pos - m.joints[static_cast<size_t>(m.joints[j].parent)].pos
                    : m.joints[j].pos;
    if (clip) {
        const auto& times = clip->times;
        // Finds the key before t and stops at the last pair, so k + 1 stays a valid index as long
        // as the clip has at least two keys. With times 0, 1, 2 and t at 1.5, k moves to 1 and u
        // becomes 0.5.
        size_t k = 0;
        while (k + 2 < times.size() && times[k + 1] < t) ++k;
        // The clamp holds the first or last pose when t lies outside the clip, and the lower limit
        // avoids dividing by zero when two keys share a time.
        const float u =
            std::clamp((t - times[k]) / std::max(1e-6f, times[k + 1] - times[k]), 0.0f, 1.0f);
        for (const auto& track : clip->tracks) {
            // All tracks are read with the clip's own key index, so each must hold one value per
            // entry in times.
            const glm::vec4 a = track.values[k], b = track.values[k + 1];
            const size_t j = static_cast<size_t>(track.joint);
            // Rotations are stored as x, y, z, w, while the glm constructor takes w first. Slerp
            // keeps the blended quaternion at unit length, which the plain linear blend used for
            // translation and scale would not.
            if (track.path == Track::Rotation)
                rot[j] =
                    glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), u);
            else if (track.path == Track::Translation)
                tr[j] = glm::vec3(a + (b - a) * u);
            else
                sc[j] = glm::vec3(a + (b - a) * u);
        }
    }
    std::vector<glm::mat4> world(n);
    // Each matrix builds on its parent's finished one, so parents must come before their children
    // in the joint list.
    for (size_t j = 0; j < n; ++j) {
        const glm::mat4 local = glm::translate(glm::mat4(1), tr[j]) * glm::mat4_cast(rot[j]) *
                                glm::scale(glm::mat4(1), sc[j]);
        world[j] = m.joints[j].parent >= 0 ? world[static_cast<size_t>(m.joints[j].parent)] * local
                                           : local;
        (void)0;
    }
    // Vertices are stored in model space, so the joint's bind position is taken off before its
    // matrix applies. The bind pose has no rotation or scale, so this shift is the whole inverse.
    // Without a clip the product is the identity and the mesh comes out unchanged.
    for (size_t j = 0; j < n; ++j)
        world[j] = world[j] * glm::translate(glm::mat4(1), -m.joints[j].pos);
    return world;
}

struct Tri {
    glm::vec3 p[3];
    Rgb c;
    int material;
};

// Flattens the mesh into posed triangles, the form both bounds and render work on. An unrigged
// model skips the joints entirely. Each vertex follows a single joint, with no blending of
// weights.
std::vector<Tri> triangles(const Model& m, const Clip* clip, float t) {
    const auto joints = m.rigged() ? posedJoints(m, clip, t) : std::vector<glm::mat4>{};
    std::vector<Tri> out;
    for (int mat = 0; mat < MaterialCount; ++mat) {
        const auto& idx = m.mesh.indices[mat];
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            Tri tri{};
            for (int v = 0; v < 3; ++v) {
                const Vertex& vx = m.mesh.verts[idx[i + static_cast<size_t>(v)]];
                tri.p[v] =
                    joints.empty() ? vx.pos : glm::vec3(joints[vx.joint] * glm::vec4(vx.pos, 1));
            }
            // One colour per triangle, taken from its first vertex, which gives flat shading.
            tri.c = m.mesh.verts[idx[i]].color;
            tri.material = mat;
            out.push_back(tri);
        }
    }
    return out;
}

// Draws into the square cell whose top left corner is ox, oy. The projection is orthographic: the
// camera's distance affects depth values but not the size on screen.
void render(Canvas& img, int ox, int oy, int size, const std::vector<Tri>& tris, float fitRadius,
            glm::vec3 center) {
    const glm::mat4 view =
        glm::lookAt(center + glm::normalize(glm::vec3(1, 1.1f, 1.4f)) * fitRadius * 3.0f, center,
                    glm::vec3(0, 1, 0));
    const glm::vec3 light = glm::normalize(glm::vec3(0.5f, 1.0f, 0.7f));
    std::vector<float> depth(static_cast<size_t>(size * size), 1e9f);
    // Fits the radius plus a tenth of margin into half a cell: with 256 pixels and a radius of 1
    // this is about 116 pixels per unit.
    const float scale = size * 0.5f / (fitRadius * 1.1f);
    for (const Tri& t : tris) {
        glm::vec3 s[3];
        for (int v = 0; v < 3; ++v) {
            const glm::vec3 e = glm::vec3(view * glm::vec4(t.p[v], 1));
            // Screen y grows downward, so y is flipped. The view looks along negative z, so -e.z
            // is the distance from the camera and smaller means nearer.
            s[v] = {size * 0.5f + e.x * scale, size * 0.5f - e.y * scale, -e.z};
        }
        const float area =
            (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        // Front faces have a negative area here because of the flipped y. Triangles seen exactly
        // edge-on have zero area and are dropped too, so the divisions by area below are never by
        // zero.
        if (area >= 0) continue; // back face (screen y points down)
        const glm::vec3 n = glm::normalize(glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
        const float lit =
            t.material == Glow ? 1.1f : 0.45f + 0.6f * std::max(0.0f, glm::dot(n, light));
        // Light can lift a channel above 1 (1.1 for Glow, up to 1.05 otherwise), hence the limit.
        const Rgba col{std::min(1.0f, t.c.r * lit), std::min(1.0f, t.c.g * lit),
                       std::min(1.0f, t.c.b * lit), 1};
        // The pixel range is cut to the cell, so a model that sticks out cannot paint over its
        // neighbours on the sheet.
        const int x0 = std::max(0, static_cast<int>(std::min({s[0].x, s[1].x, s[2].x})));
        const int x1 = std::min(size - 1, static_cast<int>(std::max({s[0].x, s[1].x, s[2].x})));
        const int y0 = std::max(0, static_cast<int>(std::min({s[0].y, s[1].y, s[2].y})));
        const int y1 = std::min(size - 1, static_cast<int>(std::max({s[0].y, s[1].y, s[2].y})));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // The weights are the pixel centre's barycentric coordinates. For a point inside,
                // the sub-areas are negative like area itself, so the quotients come out positive.
                const float w0 =
                    ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 =
                    ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                float& d = depth[static_cast<size_t>(y * size + x)];
                // On equal depth the triangle drawn first stays.
                if (z >= d) continue;
                d = z;
                img.set(ox + x, oy + y, col);
            }
    }
}

void bounds(const std::vector<Tri>& tris, glm::vec3& center, float& radius) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& t : tris)
        for (const auto& p : t.p) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    center = (lo + hi) * 0.5f;
    // Half the diagonal of the box encloses the model from any viewing angle. The minimum keeps
    // render's scale finite for a model shrunk to a point. An empty list gives a huge radius, and
    // render then has nothing to draw.
    radius = std::max(0.05f, glm::length(hi - lo) * 0.5f);
}

void save(const std::filesystem::path& path, const Canvas& c) {
    const auto bytes = c.png();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    std::string listPath, outDir = ".", clipName, montage;
    std::set<std::string> only;
    int frames = 8;
    // Arguments are read strictly in pairs of flag and value. Unknown flags are skipped with their
    // value, and a last flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--list")
            listPath = v;
        else if (a == "--out")
            outDir = v;
        else if (a == "--clip")
            clipName = v;
        else if (a == "--frames")
            frames = std::stoi(v);
        else if (a == "--montage")
            montage = v;
        else if (a == "--only") {
            std::stringstream ss(v);
            for (std::string n; std::getline(ss, n, ',');) only.insert(n);
        }
    }
    // Montage mode comes first and returns before the model list is read, so it needs no --list.
    if (!montage.empty()) {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(montage))
            if (e.path().extension() == ".png") files.push_back(e.path());
        // Directory order is unspecified; sorting makes the tile numbers printed below repeatable.
        std::sort(files.begin(), files.end());
        const int tile = 96, across = 8;
        // Rounds up: 17 files in rows of 8 need (17 + 7) / 8 = 3 rows.
        const int rows = static_cast<int>((files.size() + across - 1) / across);
        Canvas sheet(across * tile, std::max(1, rows) * tile, Rgba{0.93f, 0.9f, 0.84f, 1});
        for (size_t i = 0; i < files.size(); ++i) {
            int w = 0, h = 0, ch = 0;
            stbi_uc* px = stbi_load(files[i].string().c_str(), &w, &h, &ch, 4);
            // A picture that cannot be decoded leaves its tile empty, and those after it keep
            // their places because the position comes from i.
            if (!px) continue;
            const int ox = static_cast<int>(i % across) * tile,
                      oy = static_cast<int>(i / across) * tile;
            for (int y = 0; y < tile - 8; ++y)
                for (int x = 0; x < tile - 8; ++x) {
                    // Nearest pixel sampling into an 88 pixel square: for a picture 176 wide, x =
                    // 10 reads column 20. Pictures that aren't square are stretched.
                    const stbi_uc* p = px + ((y * h / (tile - 8)) * w + x * w / (tile - 8)) * 4;
                    sheet.blend(ox + 4 + x, oy + 4 + y,
                                Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1},
                                p[3] / 255.0f);
                }
            stbi_image_free(px);
            std::printf("%zu: %s\n", i, files[i].filename().string().c_str());
        }
        std::filesystem::create_directories(outDir);
        save(std::filesystem::path(outDir) / "montage.png", sheet);
        return 0;
    }
    const auto listed = readModelList(listPath);
    const auto table = allModels();
    std::filesystem::create_directories(outDir);
    const int cell = 256, cols = 8, perSheet = 48;
    std::vector<std::string> names;
    for (const auto& m : listed)
        if (only.empty() || only.count(m.name)) names.push_back(m.name);
    if (!clipName.empty()) {
        for (const auto& name : names) {
            const Model m = table.at(name)();
            const Clip* clip = nullptr;
            for (const auto& c : m.clips)
                if (c.name == clipName) clip = &c;
            // Models without the requested clip are passed over, so --clip can be used on the
            // whole list.
            if (!clip) continue;
            glm::vec3 center;
            float radius;
            // The framing comes from the bind pose once and is shared by all frames, so the figure
            // doesn't jump or change size along the strip.
            bounds(triangles(m, nullptr, 0), center, radius);
            Canvas strip(cell * frames, cell, Rgba{0.93f, 0.9f, 0.84f, 1});
            // Times are spread over the clip without its end: 8 frames of a 2 second clip fall at
            // 0, 0.25 and so on to 1.75. In a looping clip the end would only repeat the first
            // frame.
            for (int f = 0; f < frames; ++f)
                render(strip, f * cell, 0, cell,
                       triangles(m, clip, clip->times.back() * f / frames), radius, center);
            std::string file = name + "_" + clipName + ".png";
            // A slash in a model name would otherwise be taken as a folder.
            std::replace(file.begin(), file.end(), '/', '_');
            save(std::filesystem::path(outDir) / file, strip);
            std::printf("%s\n", file.c_str());
        }
        return 0;
    }
    // Splits the names into sheets of 48, six rows of eight. With 50 names the second sheet has
    // two models and a single row.
    for (size_t start = 0; start < names.size(); start += perSheet) {
        const size_t count = std::min<size_t>(perSheet, names.size() - start);
        const int rows = static_cast<int>((count + cols - 1) / cols);
        Canvas sheet(cols * cell, rows * cell, Rgba{0.93f, 0.9f, 0.84f, 1});
        for (size_t i = 0; i < count; ++i) {
            const Model m = table.at(names[start + i])();
            const auto tris = triangles(m, nullptr, 0);
            glm::vec3 center;
            float radius;
            bounds(tris, center, radius);
            render(sheet, static_cast<int>(i % cols) * cell, static_cast<int>(i / cols) * cell,
                   cell, tris, radius, center);
            std::printf("sheet %zu cell %zu: %s (%zu triangles)\n", start / perSheet, i,
                        names[start + i].c_str(), m.mesh.triangleCount());
        }
        save(std::filesystem::path(outDir) / ("sheet_" + std::to_string(start / perSheet) + ".png"),
             sheet);
    }
    return 0;
}
