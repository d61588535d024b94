// Contact sheets: the art list's models, a family at a time, on a grid over the real terrain
// in the game's own light, each fitted to its cell with its name (and the fitting scale)
// underneath; then one sheet of real-scale neighbours and one of settler clips frame by frame.
#include "tools/shot/contact_sheet.hpp"

#include "game/core/game.hpp"

#include "game/presentation/models/model_library.hpp"
#include "game/presentation/models/model_renderer.hpp"
#include "game/presentation/render/scene_renderer.hpp"
#include "host/assets/embedded_assets.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace bramble {

namespace {

// Pages are built first as plain data (posed models, labels and an orbit camera) and only then
// drawn one by one through the app's own renderer. runContactSheet starts the app, preloads the
// listed models into a single library, and installs a ModelRenderer synced with that library as
// the scene's model drawer. The page builders take instances from the same library and heights
// from the started game, so they must run after both, and they skip models that did not load. The
// last loop submits a page, runs frames, lays the labels on top and writes the picture.
struct Family {
    std::string name;
    std::vector<std::string> models;
};

// Returns an empty list when the asset is missing, which runContactSheet treats as an error.
std::vector<Family> readModelList() {
    std::vector<Family> families;
    const auto bytes = embeddedAssets().get("/assets/art/model_list.txt");
    if (!bytes) return families;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    // Trailing carriage returns and spaces are cut so that a name from a CRLF file still matches
    // its model.
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.rfind("# family:", 0) == 0) {
            // The tag is nine characters, so starting at 10 also drops the space after the colon:
            // "# family: Trees" gives "Trees".
            families.push_back({line.substr(10), {}});
        } else if (!line.empty() && line[0] != '#') {
            // Models listed before the first family heading still need a family to go into.
            if (families.empty()) families.push_back({"models", {}});
            families.back().models.push_back(line);
        }
    }
    return families;
}

struct Label {
    glm::vec3 at;
    std::string text;
};

struct Page {
    std::string title;
    std::string file;
    std::vector<ModelInstance> instances;
    std::vector<Label> labels;
    glm::dvec3 target{0.0};
    // The polar angle is measured from straight up, so 0.28 of pi looks down from about 50 degrees
    // off the vertical.
    double distance = 40, polar = 0.28 * 3.14159265358979;
};

// Draws the labels over the finished frame: a second interface pass onto the same picture.
void drawLabels(App& app, const Page& page) {
    const glm::mat4 vp = app.camera().projection() * app.camera().view();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // The point is the middle of the text across but its top edge down. Text 100 pixels wide at x
    // 800 starts at 750, in a box from 746 to 854.
    auto text = [&](ImVec2 centre, const std::string& s, ImU32 colour) {
        const ImVec2 t = ImGui::CalcTextSize(s.c_str());
        const ImVec2 a(centre.x - t.x * 0.5f - 4, centre.y - 2);
        dl->AddRectFilled(a, ImVec2(a.x + t.x + 8, a.y + t.y + 4), IM_COL32(20, 24, 18, 170), 4);
        dl->AddText(ImVec2(a.x + 4, a.y + 2), colour, s.c_str());
    };
    for (const Label& l : page.labels) {
        const glm::vec4 c = vp * glm::vec4(l.at, 1.0f);
        // A point behind the camera has no place in the picture; dividing by its negative w would
        // mirror it into view.
        if (c.w <= 0) continue;
        // Clip coordinates run from -1 to 1 and become pixels here. The y axis is flipped because
        // the interface counts downwards: 1 lands at 0, -1 at the full height.
        const float x = (c.x / c.w * 0.5f + 0.5f) * size.x;
        const float y = (0.5f - c.y / c.w * 0.5f) * size.y;
        text(ImVec2(x, y), l.text, IM_COL32(255, 250, 235, 255));
    }
    text(ImVec2(size.x * 0.5f, 58), page.title, IM_COL32(255, 214, 120, 255));
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The format must hold exactly one floating-point conversion, as a double is what it is given.
// Results are cut at 63 characters.
std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// A grid page: up to COLS x ROWS models, each fitted into its cell.
constexpr int COLS = 6, ROWS = 4;
constexpr float CELL = 7.0f;

// The caller passes at most COLS x ROWS names; more would add rows beyond the centred grid.
Page gridPage(ModelLibrary& lib, const Game& g, const std::string& title,
              std::span<const std::string> names) {
    Page page;
    page.title = title;
    page.target = glm::dvec3(0, g.heightAt(0, 0) + 0.5, 1.0);
    page.distance = 46;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The index still advances, so a model that did not load leaves its cell empty and the
        // others keep their places.
        if (!lib.loaded(names[i])) continue;
        const int col = static_cast<int>(i) % COLS, row = static_cast<int>(i) / COLS;
        // Cells are centred on the origin: columns run from -17.5 to 17.5 and rows from -10.5 to
        // 10.5.
        const float x = (static_cast<float>(col) - (COLS - 1) * 0.5f) * CELL;
        const float z = (static_cast<float>(row) - (ROWS - 1) * 0.5f) * CELL;
        const ModelData& m = lib.model(lib.id(names[i]));
        const glm::vec3 ext = m.boundsMax - m.boundsMin;
        // The floor of 0.05 keeps a model with empty bounds from causing a division by zero.
        const float extent = std::max({ext.x, ext.z, ext.y, 0.05f});
        // The longest side becomes 62% of a cell, 4.34 units, so a model 2 units tall is scaled by
        // 2.17.
        float k = 0.62f * CELL / extent;
        // Models that nearly fit are shown at true size, and then carry no scale in their label:
        // an extent of 4.2 gives 1.03, taken as 1.
        if (std::fabs(k - 1.0f) < 0.08f) k = 1.0f;
        ModelInstance inst = lib.inst(names[i], k);
        const float ground = static_cast<float>(g.heightAt(x, z));
        const glm::vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
        // The bounds are scaled along with the model, so its middle sits over the cell's and its
        // lowest point touches the ground wherever its own origin lies.
        inst.place({x - centre.x * k, ground - m.boundsMin.y * k, z - centre.z * k});
        if (m.rigged()) {
            lib.play(inst, "idle", 0.0f);
            lib.animate(inst, 0.3f);
        }
        page.instances.push_back(std::move(inst));
        std::string label = names[i];
        // Shrunk models get two decimals, since 0.04 would read as 0.0 with one.
        if (k != 1.0f) label += fmt(k > 1 ? "  x%.1f" : "  x%.2f", k);
        page.labels.push_back({{x, ground, z + CELL * 0.42f}, label});
    }
    return page;
}

// Real sizes side by side: does a settler fit through a cottage door?
Page scalePage(ModelLibrary& lib, const Game& g) {
    Page page;
    page.title = "one scale: everything at 1:1 (settler 1.45 m)";
    const std::vector<std::string> names = {"kc/kc_female_a",  "home_tent",    "home_cottage",
                                            "kc/kc_male_b",    "bld_mill",     "cozytree_oak",
                                            "water_well",      "prop_wagon",   "animals/cow",
                                            "pets/animal-dog", "bld_townhall", "water_tower"};
    // The first pass lays the widths end to end with gaps of 1.2; the second centres the row.
    // Widths 1 and 3 have middles at 0.5 and 3.7 and a total of 6.4, so they land at -2.7 and 0.5.
    float cursor = 0;
    std::vector<std::pair<float, float>> spans;
    for (const std::string& n : names) {
        if (!lib.loaded(n)) continue;
        const ModelData& m = lib.model(lib.id(n));
        const float w = m.boundsMax.x - m.boundsMin.x;
        spans.push_back({cursor + w * 0.5f, w});
        cursor += w + 1.2f;
    }
    const float shift = cursor * 0.5f;
    std::size_t s = 0;
    for (const std::string& n : names) {
        // This must be the same test as in the first pass, or s falls out of step with spans.
        if (!lib.loaded(n)) continue;
        const ModelData& m = lib.model(lib.id(n));
        const float x = spans[s++].first - shift;
        const float ground = static_cast<float>(g.heightAt(x, 0));
        ModelInstance inst = lib.inst(n);
        const glm::vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
        inst.place({x - centre.x, ground - m.boundsMin.y, -centre.z});
        page.instances.push_back(std::move(inst));
        page.labels.push_back({{x, ground, m.boundsMax.z + 1.0f}, n});
    }
    page.target = glm::dvec3(0, g.heightAt(0, 0) + 2.0, 0);
    page.distance = std::clamp(static_cast<double>(cursor) * 0.75, 10.0, 92.0);
    page.polar = 0.34 * 3.14159265358979;
    return page;
}

// Settler clips frame by frame: rows of one clip each, eight moments across a cycle; the last
// row fades from walking into chopping over the 0.25 s cross-fade.
Page clipPage(ModelLibrary& lib, const Game& g) {
    Page page;
    page.title = "settler clips: walk, run, carry, work_axe frames; walk -> work_axe cross-fade";
    const char* rows[] = {"walk", "run", "carry", "work_axe", "fade"};
    const char* who[] = {"kc/kc_male_a", "kc/kc_female_b", "kc/kc_male_c", "kc/kc_female_d",
                         "kc/kc_male_e"};
    constexpr int FRAMES = 8;
    constexpr float DX = 1.3f, DZ = 2.2f;
    for (int r = 0; r < 5; ++r) {
        if (!lib.loaded(who[r])) continue;
        const ModelData& m = lib.model(lib.id(who[r]));
        const bool fade = std::string(rows[r]) == "fade";
        const int clip = m.findClip(fade ? "walk" : rows[r]);
        if (clip < 0) continue;
        const float dur = m.clips[static_cast<std::size_t>(clip)].duration;
        for (int f = 0; f < FRAMES; ++f) {
            const float x = (static_cast<float>(f) - (FRAMES - 1) * 0.5f) * DX;
            const float z = (static_cast<float>(r) - 2.0f) * DZ;
            // One height serves the whole page, so uneven ground does not shift the poses against
            // each other.
            const float ground = static_cast<float>(g.heightAt(0, 0));
            ModelInstance inst = lib.inst(who[r]);
            inst.place({x, ground, z}, 0.6f);
            lib.play(inst, fade ? "walk" : rows[r], 0.0f);
            std::string label;
            if (fade) {
                // The walk is advanced a quarter of its cycle first, so the fade starts from
                // mid-stride.
                lib.animate(inst, dur * 0.25f);
                lib.play(inst, "work_axe", 0.25f);
                // Dividing by FRAMES - 1 includes both ends of the fade: frame 0 is 0%, frame 3 is
                // 43% and frame 7 is 100%.
                const float t = 0.25f * static_cast<float>(f) / (FRAMES - 1);
                lib.animate(inst, t);
                label = fmt("%.0f%%", 100.0 * std::min(1.0f, t / 0.25f));
            } else {
                // Dividing by FRAMES leaves out the end of the cycle, where a loop meets its start
                // again: a 1 s clip is sampled from 0 to 0.875 s.
                const float t = dur * static_cast<float>(f) / FRAMES;
                lib.animate(inst, t);
                label = std::string(f == 0 ? rows[r] : "") + fmt(f == 0 ? " %.2fs" : "%.2fs", t);
            }
            page.instances.push_back(std::move(inst));
            page.labels.push_back({{x, ground, z + 0.55f}, label});
        }
    }
    page.target = glm::dvec3(0, g.heightAt(0, 0) + 0.6, 0.3);
    page.distance = 14;
    page.polar = 0.30 * 3.14159265358979;
    return page;
}

} // namespace

int runContactSheet(const std::string& dir, AppOptions options) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!options.hour) options.hour = 10.5;
    // Exactly 1280 by 800 is enlarged in the same shape, even if asked for; any other size is
    // kept.
    if (options.width == 1280 && options.height == 800) {
        options.width = 1600;
        options.height = 1000;
    }
    App app(options);
    if (!app.start()) {
        std::fprintf(stderr, "%s\n", app.error().c_str());
        return 1;
    }
    Game& g = app.game();
    g.paused = true;
    g.effectsOn = true;

    const std::vector<Family> families = readModelList();
    if (families.empty()) {
        std::fprintf(stderr, "the asset table has no /assets/art/model_list.txt\n");
        return 1;
    }
    ModelLibrary lib([](std::string_view p) { return embeddedAssets().get(p); });
    // A load error does not stop the run: the remaining models are still drawn, and the exit code
    // reports the failure at the end.
    int failures = 0;
    for (const Family& f : families)
        for (const std::string& e : lib.preload(f.models, true).errors) {
            std::fprintf(stderr, "%s\n", e.c_str());
            ++failures;
        }
    ModelRenderer models;
    try {
        models.init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    models.sync(lib);
    app.renderer().setModelDrawer(&models);
    app.finishWorld();

    std::vector<Page> pages;
    for (const Family& f : families) {
        const std::size_t per = COLS * ROWS;
        // Rounds up, so 25 models take two pages, the second with one model, and an empty family
        // takes none.
        const std::size_t count = (f.models.size() + per - 1) / per;
        for (std::size_t p = 0; p < count; ++p) {
            const std::size_t first = p * per;
            const std::size_t n = std::min(per, f.models.size() - first);
            std::string title = f.name;
            if (count > 1)
                title += " (" + std::to_string(p + 1) + "/" + std::to_string(count) + ")";
            pages.push_back(
                gridPage(lib, g, title, std::span<const std::string>(f.models).subspan(first, n)));
        }
    }
    pages.push_back(scalePage(lib, g));
    pages.push_back(clipPage(lib, g));

    for (std::size_t i = 0; i < pages.size(); ++i) {
        Page& page = pages[i];
        std::string slug;
        // The file name uses the title up to its first colon, or all of it if there is none: the
        // scale page becomes "one_scale".
        for (char c : page.title.substr(0, page.title.find(':')))
            slug += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        // The page number keeps files in page order and apart even when two titles give the same
        // slug.
        page.file = dir + "/" + fmt("%02.0f_", static_cast<double>(i)) + slug + ".png";
        models.beginFrame();
        for (const ModelInstance& inst : page.instances) models.submit(inst);
        // Azimuth 0 puts the camera on the positive z side, which is why labels are placed at a
        // larger z to appear in front of their models.
        app.camera().setOrbit(page.target, page.distance, page.polar, 0.0);
        app.renderer().requestShadow();
        for (int f = 0; f < 2; ++f) app.frameOnce(1.0 / 60.0);
        // Labels go on after the last frame and before the picture is written, or they would be
        // drawn over or missing.
        drawLabels(app, page);
        if (!app.writeScreenshot(page.file)) {
            std::fprintf(stderr, "could not write %s\n", page.file.c_str());
            return 1;
        }
        std::printf("%s  (%zu models)\n", page.file.c_str(), page.instances.size());
    }
    // The drawer is a local that is destroyed before app, so the renderer must let go of it first.
    app.renderer().setModelDrawer(nullptr);
    std::printf("%zu models loaded, %d failed\n", lib.size(), failures);
    return failures == 0 ? 0 : 1;
}

} // namespace bramble
