// The settlers as the world shows them: each one its character model at its place, size and
// heading, playing the clip its record asks for with a cross-fade on every change, popping in
// when it arrives, with the goods it carries in its hands. Beside them the founding camp (the
// wagon and its water barrel), goods lying on the ground, and a selected town hall's ring.
//
// Every settler is one copy in a skinned crowd: the copies of one character model are drawn
// together by one instanced draw per primitive, each reading its joints from one shared buffer.
// The visuals are kept by settler id in roster order; a settler that left takes its visual
// with it on the next sync.
#include "game/base/catalog/items.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/scene_meshes.hpp"
#include "game/presentation/scene/variation.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "game/settlers/work_actions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

const char* const CHARACTER_NAMES[] = {"kc/kc_female_a", "kc/kc_female_b", "kc/kc_female_c",
                                       "kc/kc_female_d", "kc/kc_female_e", "kc/kc_female_f",
                                       "kc/kc_male_a",   "kc/kc_male_b",   "kc/kc_male_c",
                                       "kc/kc_male_d",   "kc/kc_male_e",   "kc/kc_male_f"};
const char* const PROP_NAMES[] = {"prop_wagon",        "prop_barrel",      "prop_crate",
                                  "prop_sack",         "prop_carry_box",   "prop_rock_small_a",
                                  "prop_rock_small_b", "prop_rock_small_c"};
// A tool's scale per metre of the settler's drawn height (an axe reaches about two thirds of
// the way up a settler).
constexpr float TOOL_PER_HEIGHT = 0.94f;
// The tools work actions hold, as their models are named ("tool_axe", ...).
constexpr std::string_view TOOLS[] = {"axe", "pickaxe", "hammer", "watering_can",
                                      "saw", "ladle",   "bucket"};

// translate * turn about y * uniform scale.
glm::mat4 standing(glm::vec3 at, float turn, float k) {
    const float c = std::cos(turn) * k, s = std::sin(turn) * k;
    return glm::mat4(glm::vec4(c, 0, -s, 0), glm::vec4(0, k, 0, 0), glm::vec4(s, 0, c, 0),
                     glm::vec4(at, 1.0f));
}

glm::vec3 linearHex(std::uint32_t hex) {
    const auto ch = [&](int shift) {
        return std::pow(static_cast<float>((hex >> shift) & 0xFF) / 255.0f, 2.2f);
    };
    return {ch(16), ch(8), ch(0)};
}

} // namespace

void WorldView::preloadSettlers(std::vector<std::string>& errors) {
    std::vector<std::string> names(std::begin(CHARACTER_NAMES), std::end(CHARACTER_NAMES));
    names.insert(names.end(), std::begin(PROP_NAMES), std::end(PROP_NAMES));
    for (std::string& e : lib_.preload(names, true).errors) errors.push_back(std::move(e));
    characterModel_.clear();
    for (const char* n : CHARACTER_NAMES)
        if (const int id = lib_.id(n); id >= 0 && lib_.model(id).rigged())
            characterModel_.push_back(id);
    logsModel_ = lib_.add(logBundleModel());
    wagonModel_ = lib_.id("prop_wagon");
    barrelModel_ = lib_.id("prop_barrel");
    crateModel_ = lib_.id("prop_crate");
    sackModel_ = lib_.id("prop_sack");
    carryBoxModel_ = lib_.id("prop_carry_box");
    for (std::size_t i = 0; i < stoneModel_.size(); ++i)
        stoneModel_[i] = lib_.id(PROP_NAMES[5 + i]);
    std::vector<std::string> tools;
    for (std::string_view t : TOOLS) tools.push_back("tool_" + std::string(t));
    for (std::string& e : lib_.preload(tools, true).errors) errors.push_back(std::move(e));
    toolModel_.clear();
    for (std::size_t i = 0; i < tools.size(); ++i)
        toolModel_.emplace_back(TOOLS[i], lib_.id(tools[i]));
}

std::string_view WorldView::settlerClipFor(const Settler& s) {
    if (s.walking) return s.carrying.empty() ? "walk" : "carry";
    if (!s.action.empty()) return s.action;
    if (s.state == Activity::Sleeping) return "sleep";
    return "idle";
}

int WorldView::settlerModelFor(const Settler& s) const {
    if (!s.charKey.empty())
        for (const int id : characterModel_)
            if (lib_.model(id).name == s.charKey) return id;
    // No character of that name: one picked by id, so it keeps its looks from frame to frame.
    if (characterModel_.empty()) return -1;
    return characterModel_[variation::mix(static_cast<std::uint32_t>(s.id) * 2654435761u) %
                           characterModel_.size()];
}

const ModelInstance* WorldView::settlerInstance(int id) const {
    for (const SettlerVisual& v : settlerVisuals_)
        if (v.id == id && v.inst.model >= 0) return &v.inst;
    return nullptr;
}

std::string_view WorldView::settlerClip(int id) const {
    const ModelInstance* inst = settlerInstance(id);
    if (inst == nullptr || inst->anim.clip < 0) return {};
    return lib_.model(inst->model).clips[static_cast<std::size_t>(inst->anim.clip)].name;
}

float WorldView::settlerScale(int id) const {
    const ModelInstance* inst = settlerInstance(id);
    return inst == nullptr ? 0.0f : inst->scale;
}

InstancedBatch* WorldView::settlerProp(int model) {
    if (model < 0) return nullptr;
    if (settlerPropSlots_.size() < lib_.size()) settlerPropSlots_.resize(lib_.size());
    Slot& slot = settlerPropSlots_[static_cast<std::size_t>(model)];
    if (slot.batch.model < 0) { // first use of this model: the slot joins the list
        slot.batch.model = model;
        slot.batch.castShadow = true;
        settlerPropsInUse_.push_back(model);
    }
    return &slot.batch;
}

void WorldView::syncSettlers(const Game& game) {
    for (const int model : settlerPropsInUse_)
        settlerPropSlots_[static_cast<std::size_t>(model)].batch.matrices.clear();
    stats_.carriedProps = 0;
    const auto dt = static_cast<float>(game.lastGameStep);

    // Walk the roster beside last frame's visuals: both are in roster order, so a settler's
    // visual is found by looking ahead; those passed over belong to settlers who left.
    settlerScratch_.clear();
    std::size_t j = 0;
    stats_.settlerInstances = 0;
    for (const Settler& s : game.settlers.workers) {
        SettlerVisual v;
        bool fresh = true;
        for (std::size_t k = j; k < settlerVisuals_.size(); ++k)
            if (settlerVisuals_[k].id == s.id) {
                v = std::move(settlerVisuals_[k]);
                j = k + 1;
                fresh = false;
                break;
            }
        if (fresh) {
            v.id = s.id;
            v.popLeft = s.spawnAnim;
        } else {
            v.popLeft = std::max(0.0, v.popLeft - dt);
        }
        const bool recast = v.model < 0 || lib_.model(v.model).name != s.charKey;
        if (recast) {
            const int model = settlerModelFor(s);
            if (model != v.model) {
                // A new settler, or one whose character changed: a fresh instance that starts
                // its first clip at once, somewhere along it (not everyone breathes in step).
                v.model = model;
                v.inst = ModelInstance{};
                v.inst.model = model;
                if (model >= 0) {
                    const ModelData& m = lib_.model(model);
                    v.inst.skin.assign(m.joints.size(), glm::mat4(1.0f));
                    const std::string_view clip = settlerClipFor(s);
                    if (!lib_.play(v.inst, clip, 0.0f) && !lib_.play(v.inst, "work", 0.0f))
                        lib_.play(v.inst, "idle", 0.0f);
                    if (v.inst.anim.clip >= 0)
                        v.inst.anim.time =
                            variation::unit(
                                variation::mix(static_cast<std::uint32_t>(s.id) + 0x51u)) *
                            m.clips[static_cast<std::size_t>(v.inst.anim.clip)].duration;
                }
            }
        }
        v.drawn = v.model >= 0 && !s.hidden;
        if (v.drawn) {
            // A work action without a clip of its name falls back to the generic work pose.
            const std::string_view clip = settlerClipFor(s);
            if (!lib_.play(v.inst, clip, SETTLER_FADE) &&
                !(!s.action.empty() && lib_.play(v.inst, "work", SETTLER_FADE)))
                lib_.play(v.inst, "idle", SETTLER_FADE);
            lib_.animate(v.inst, dt);
            // The pop-in: whichever of the record's count and the view's own is further on.
            const double left = std::clamp(std::min(v.popLeft, s.spawnAnim), 0.0, SPAWN_SECONDS);
            const double grown = std::clamp((SPAWN_SECONDS - left) / POP_GROW, 0.0, 1.0);
            const double ease = 1.0 - (1.0 - grown) * (1.0 - grown) * (1.0 - grown);
            const auto k = static_cast<float>(s.restScale * (POP_FROM + (1 - POP_FROM) * ease));
            v.inst.scale = k;
            const float lift = -lib_.model(v.model).boundsMin.y * k;
            v.inst.place({s.x, s.y + lift, s.z}, static_cast<float>(s.facing));
            ++stats_.settlerInstances;
            if (!s.carrying.empty()) syncCarried(s, v);
            if (!s.action.empty()) syncTool(s, v);
        }
        settlerScratch_.push_back(std::move(v));
    }
    settlerVisuals_.swap(settlerScratch_);
    stats_.settlerVisuals = settlerVisuals_.size();
    buildCrowd();
    gpu_.setCrowd(crowd_);
    stats_.settlerBatches = crowd_.groups.size();

    syncCamp(game);
    for (const int model : settlerPropsInUse_) {
        Slot& slot = settlerPropSlots_[static_cast<std::size_t>(model)];
        slot.batch.bounds = glm::vec4(0, 0, 0, -1);
        upload(slot);
    }
    syncHallRings(game);
}

void WorldView::buildCrowd() {
    if (crowdGroupOf_.size() < lib_.size()) crowdGroupOf_.resize(lib_.size(), -1);
    crowd_.groups.clear();
    // Count the copies of each model, then lay the groups side by side and fill them.
    for (const SettlerVisual& v : settlerVisuals_) {
        if (!v.drawn) continue;
        int& g = crowdGroupOf_[static_cast<std::size_t>(v.model)];
        if (g < 0) {
            g = static_cast<int>(crowd_.groups.size());
            SkinnedCrowd::Group group;
            group.model = v.model;
            group.jointCount = static_cast<int>(v.inst.skin.size());
            group.castShadow = lib_.model(v.model).castShadow;
            crowd_.groups.push_back(group);
        }
        ++crowd_.groups[static_cast<std::size_t>(g)].count;
    }
    std::uint32_t at = 0;
    for (SkinnedCrowd::Group& g : crowd_.groups) {
        g.first = at;
        at += g.count * (1 + static_cast<std::uint32_t>(g.jointCount));
        g.count = 0; // counts again as the copies are written
    }
    crowd_.matrices.resize(at);
    for (const SettlerVisual& v : settlerVisuals_) {
        if (!v.drawn) continue;
        SkinnedCrowd::Group& g =
            crowd_
                .groups[static_cast<std::size_t>(crowdGroupOf_[static_cast<std::size_t>(v.model)])];
        glm::mat4* out =
            &crowd_.matrices[g.first + g.count * (1 + static_cast<std::uint32_t>(g.jointCount))];
        out[0] = v.inst.transform;
        std::copy(v.inst.skin.begin(), v.inst.skin.end(), out + 1);
        ++g.count;
    }
    for (const SkinnedCrowd::Group& g : crowd_.groups)
        crowdGroupOf_[static_cast<std::size_t>(g.model)] = -1;
}

std::optional<glm::vec3> WorldView::jointAt(const SettlerVisual& v, std::string_view joint) const {
    const ModelData& m = lib_.model(v.model);
    const int id = m.findJoint(joint);
    if (id < 0) return std::nullopt;
    const auto j = static_cast<std::size_t>(id);
    return glm::vec3(v.inst.transform * (v.inst.skin[j] * m.joints[j].bind)[3]);
}

void WorldView::syncTool(const Settler& s, const SettlerVisual& v) {
    const WorkActionDef* a = workActionDef(s.action);
    if (a == nullptr || a->tool.empty()) return;
    int model = -1;
    for (const auto& [name, id] : toolModel_)
        if (name == a->tool) model = id;
    InstancedBatch* batch = model >= 0 ? settlerProp(model) : nullptr;
    const auto hand = jointAt(v, "hand_R");
    if (batch == nullptr || !hand) return;
    // Tools are modelled in metres with the grip at the origin; they are sized by the settler's
    // drawn height, so a child's or a newcomer's popping in scales with it.
    const ModelData& m = lib_.model(v.model);
    const float height = (m.boundsMax.y - m.boundsMin.y) * v.inst.scale;
    const float k = TOOL_PER_HEIGHT * height;
    batch->matrices.push_back(standing(*hand, static_cast<float>(s.facing), k));
}

// Goods in the hands: logs for wood, a sack for crops, a bucket for water, a crate for anything
// else, held between the two hands wherever the clip puts them.
void WorldView::syncCarried(const Settler& s, const SettlerVisual& v) {
    int model = crateModel_ >= 0 ? crateModel_ : carryBoxModel_;
    float size = 0.6f;
    const auto bucket = std::find_if(toolModel_.begin(), toolModel_.end(),
                                     [](const auto& t) { return t.first == "bucket"; });
    if (s.carrying == "water" && bucket != toolModel_.end() && bucket->second >= 0) {
        model = bucket->second;
        size = 0.8f;
    } else if (s.carrying == "wood" && logsModel_ >= 0) {
        model = logsModel_;
        size = 0.9f;
    } else if (const CropDef* crop = findCrop(s.carrying);
               crop != nullptr && !crop->tree && sackModel_ >= 0) {
        model = sackModel_;
        size = 0.7f;
    }
    InstancedBatch* batch = settlerProp(model);
    if (batch == nullptr) return;
    const float k = v.inst.scale;
    glm::vec3 hands = glm::vec3(v.inst.transform[3]) + glm::vec3(0, 0.65f * k, 0);
    if (const auto l = jointAt(v, "hand_L"), r = jointAt(v, "hand_R"); l && r)
        hands = (*l + *r) * 0.5f;
    // The goods' foot a little below the hands, a touch in front of the body.
    const auto turn = static_cast<float>(s.facing);
    const glm::vec3 forward(std::sin(turn), 0.0f, std::cos(turn));
    const float propK = size * k;
    const float tall = lib_.model(model).boundsMax.y * propK;
    batch->matrices.push_back(
        standing(hands - glm::vec3(0, tall * 0.45f, 0) + forward * (0.06f * k), turn, propK));
    ++stats_.carriedProps;
}

void WorldView::syncCamp(const Game& game) {
    stats_.campShowing = false;
    if (const auto& camp = game.buildings.founding) {
        InstancedBatch* wagon = settlerProp(wagonModel_);
        InstancedBatch* barrel = settlerProp(barrelModel_);
        if (wagon != nullptr)
            wagon->matrices.push_back(
                standing({camp->x, game.heightAt(camp->x, camp->z), camp->z}, 0.0f, 1.0f));
        if (barrel != nullptr) {
            const double bx = camp->x + BARREL_DX, bz = camp->z + BARREL_DZ;
            barrel->matrices.push_back(standing({bx, game.heightAt(bx, bz), bz}, 0.0f, 1.0f));
        }
        stats_.campShowing = wagon != nullptr || barrel != nullptr;
    }
    // Goods on the ground: a few logs, a heap of stones, or a crate, each turned its own way.
    stats_.groundPiles = 0;
    for (const GroundItem& it : game.buildings.groundItems) {
        const std::uint32_t h = variation::mix(static_cast<std::uint32_t>(it.id) * 40503u + 7u);
        const float turn = variation::unit(h) * 2.0f * std::numbers::pi_v<float>;
        const float y = static_cast<float>(game.heightAt(it.x, it.z));
        const glm::vec3 at(static_cast<float>(it.x), y, static_cast<float>(it.z));
        if (it.item == "stone" && stoneModel_[0] >= 0) {
            // Three stones, each about a fist and a half across.
            for (int i = 0; i < 3; ++i) {
                const int model = stoneModel_[static_cast<std::size_t>(i)];
                InstancedBatch* batch = settlerProp(model);
                if (batch == nullptr) continue;
                const ModelData& m = lib_.model(model);
                const float wide = std::max(1e-3f, m.boundsMax.x - m.boundsMin.x);
                const float a = turn + static_cast<float>(i) * 2.1f;
                const glm::vec3 off(std::sin(a) * 0.18f, 0.0f, std::cos(a) * 0.18f);
                batch->matrices.push_back(standing(at + off, a, (i == 2 ? 0.26f : 0.34f) / wide));
            }
        } else {
            const bool wood = it.item == "wood" && logsModel_ >= 0;
            InstancedBatch* batch = settlerProp(wood ? logsModel_ : crateModel_);
            if (batch == nullptr) continue;
            batch->matrices.push_back(standing(at, turn, wood ? 1.3f : 0.7f));
        }
        ++stats_.groundPiles;
    }
}

// A selected town hall shows its golden ring on the ground, as wide as the core has grown it.
void WorldView::syncHallRings(const Game& game) {
    stats_.hallRingShowing = false;
    if (!game.selected || game.selected->kind != SelectionKind::Building) return;
    for (const TownHall& hall : game.buildings.townHalls) {
        if (hall.buildingId != game.selected->id || hall.ringScale <= 0) continue;
        const Building* b = buildings::buildingById(game, hall.buildingId);
        if (b == nullptr) continue;
        OverlayDraw d;
        d.model = ringModel_;
        d.transform =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(b->x, b->baseY + 0.08, b->z)),
                       glm::vec3(static_cast<float>(hall.ringScale), 1.0f,
                                 static_cast<float>(hall.ringScale)));
        d.color = glm::vec4(linearHex(0xFFD45A), 0.8f);
        gpu_.overlay(d);
        stats_.hallRingShowing = true;
    }
}

} // namespace bramble
