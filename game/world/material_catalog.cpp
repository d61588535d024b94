// The Book's material table and the catalogs' developer checks (economy, rank reach, research
// reach), all derived from the catalogs.
#include "game/world/material_catalog.hpp"

#include "game/base/format.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace bramble {

namespace {

// Turns the catalogs' tables into the Book's rows and into lists of problems. The work takes its
// rows from an EconomyTables value, a bundle of spans that economyTables() fills from the live
// catalogs. buildMaterialCatalog asks madeByOf and usedInOf for the text of each material. The
// check functions return problems, the log line functions turn those into JSON, and the validate
// functions run both on the live catalogs and print to stderr. Water, guard gear, medicine and
// terrain fill are rules written here in code, both for the Book text and for checkEconomy, so the
// two places must change together.
constexpr std::string_view NONE = "—";
constexpr std::string_view WATER_SOURCE =
    "💧 Drawn at a Well + hauled by a Pumper · or pumped at a Pump House";
constexpr std::string_view DUG = "⛏️ Dug from the ground (Terraform)";
constexpr std::string_view TERRAIN_USE = "🧱 Placed as terrain (Terraform) · 🛤️ paths";
constexpr std::string_view GUARD_USE = "🛡️ Equipped by guards";
constexpr std::string_view MEDICINE_USE = "⚕️ Cures sickness (Healer)";

// What guards carry, and the materials a hole can be filled with and paths laid from.
constexpr std::string_view GUARD_GEAR[] = {"sword", "helmet", "shield", "star_blade"};
// Both lists are read twice, by usedInOf for the Book text and by checkEconomy for its set of
// consumed keys, so a key added here changes both.
constexpr std::string_view TERRAIN_MATERIALS[] = {"dirt", "sand", "gravel", "stone"};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view key) {
    return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

bool takes(const RecipeDef& r, std::string_view item) {
    // The range is held in a local so that begin and end come from the same call.
    const auto in = r.inputs();
    return std::any_of(in.begin(), in.end(), [&](const RecipeInput& i) { return i.item == item; });
}

bool costs(const BuildDef& def, std::string_view item) {
    const auto cost = matCost(def);
    return std::any_of(cost.begin(), cost.end(), [&](const MatAmount& m) { return m.key == item; });
}

// Expects a real item key: a block that gives nothing when dug has an empty dugItem, which an
// empty key would match.
bool dug(std::span<const BlockDef> blocks, std::string_view item) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [&](const BlockDef& b) { return b.dugItem == item; });
}

std::string join(std::string_view a, std::string_view sep, std::string_view b) {
    std::string s(a);
    s += sep;
    s += b;
    return s;
}

// Lines come in a fixed order: gathered, water, dug, then recipes in table order. `needs` is
// appended to and never cleared, so the caller passes it empty. Inputs of several recipes for one
// good are listed one after another, not summed.
std::vector<std::string> madeByOf(const EconomyTables& t, std::string_view key,
                                  std::vector<std::string>& needs) {
    std::vector<std::string> out;
    std::string kinds;
    // Kinds that yield the same item share one line: with the live node table, stone reads "🪓
    // Gathered (stone, quarry)".
    for (const NodeKindDef& n : t.nodes) {
        if (n.item != key) continue;
        if (!kinds.empty()) kinds += ", ";
        kinds += n.kind;
    }
    if (!kinds.empty()) out.push_back("🪓 Gathered (" + kinds + ")");
    if (key == "water") out.emplace_back(WATER_SOURCE);
    if (dug(t.blocks, key)) out.emplace_back(DUG);
    for (const RecipeDef& r : t.recipes) {
        if (r.out != key) continue;
        std::string line = join(r.emoji, " ", r.name);
        // A recipe that no producer lists keeps its line, just without the " @ " part.
        if (const ProducerDef* p = recipeProducer(t.producers, r.key))
            line += " @ " + join(p->emoji, " ", p->name);
        out.push_back(std::move(line));
        for (const RecipeInput& i : r.inputs())
            needs.push_back(formatNumber(i.count) + "×" + describeItem(i.item).emoji);
    }
    // Added last, so the dash appears only when no source was found. `needs` is empty then too, as
    // it is filled only beside a recipe line.
    if (out.empty()) out.emplace_back(NONE);
    return out;
}

std::vector<std::string> usedInOf(const EconomyTables& t, std::string_view key) {
    std::vector<std::string> out;
    for (const RecipeDef& r : t.recipes)
        if (takes(r, key)) out.push_back(join(r.emoji, " ", r.name));
    // House rows are one per tier, so each tier that needs the material is named.
    for (const BuildDef& b : t.buildings)
        if (costs(b, key)) out.push_back(join("🔨", " ", b.name));
    if (listed(GUARD_GEAR, key)) out.emplace_back(GUARD_USE);
    if (key == "medicine") out.emplace_back(MEDICINE_USE);
    if (listed(TERRAIN_MATERIALS, key)) out.emplace_back(TERRAIN_USE);
    if (out.empty()) out.emplace_back(NONE);
    return out;
}

// Whether a good can be made by rank `rank`, and when not, why. `seen` holds the goods met so
// far in this check: a good met again counts as within reach, so a loop of recipes ends.
struct RankReach {
    // Held by reference, so the tables must outlive the check; `seen` likewise holds views, not
    // copies of the keys.
    const EconomyTables& t;
    int rank;
    std::set<std::string_view> seen;

    // Rank plays no part here: one node kind yielding the good is enough at rank 0 as well.
    bool gathered(std::string_view good) const {
        return std::any_of(t.nodes.begin(), t.nodes.end(),
                           [&](const NodeKindDef& n) { return n.item == good; });
    }

    const BuildDef* row(std::string_view key) const {
        for (const BuildDef& b : t.buildings)
            if (b.key == key) return &b;
        return nullptr;
    }

    // Empty when within reach.
    std::string why(std::string_view good) {
        // The good is marked before its recipe is looked at. If A is made from B and B from A,
        // why(A) asks why(B), which asks why(A) again and gets the empty answer. A failure is
        // passed up at once, so a good met again is either still being worked out or already found
        // within reach.
        if (good == "water" || gathered(good) || !seen.insert(good).second) return {};
        const auto recipe = std::find_if(t.recipes.begin(), t.recipes.end(),
                                         [&](const RecipeDef& r) { return r.out == good; });
        // Each lookup runs only if the one before succeeded. No recipe, no producer listing it and
        // no building row with the producer's key all end as "no producer", and past that test
        // `recipe` is known to point at a row.
        const ProducerDef* producer =
            recipe == t.recipes.end() ? nullptr : recipeProducer(t.producers, recipe->key);
        const BuildDef* building = producer == nullptr ? nullptr : row(producer->key);
        if (building == nullptr) return "no producer";
        // A building unlocked at exactly this rank passes: unlockRank 3 is fine for rank 3 and
        // reported for rank 2.
        if (building->unlockRank > rank)
            return std::string(producer->key) + " unlocks after rank " + std::to_string(rank);
        // Stops at the first input out of reach and drops its own reason, so the report names the
        // signature good and not the input behind it.
        for (const RecipeInput& in : recipe->inputs())
            if (!why(in.item).empty()) return "an input is not reachable by this rank";
        return {};
    }
};

// The research entries' earliest ranks and their prerequisite loops.
struct ResearchReach {
    const EconomyTables& t;
    std::map<std::string_view, int> earliest; // finished entries
    std::set<std::string_view> open;          // entries being worked out

    const ResearchDef* find(std::string_view key) const {
        for (const ResearchDef& r : t.research)
            if (r.key == key) return &r;
        return nullptr;
    }

    // The largest `unlockRank` of the entry and of everything it requires (a loop's way back
    // adds nothing; missing entries add nothing).
    int earliestOf(const ResearchDef& r) {
        // Finished entries are answered from the memo; one still open means the walk came round a
        // loop, and its own unlockRank ends the recursion. For example, an entry of rank 1 that
        // requires one of rank 4, which requires one of rank 2, gets 4.
        if (const auto it = earliest.find(r.key); it != earliest.end()) return it->second;
        if (!open.insert(r.key).second) return r.unlockRank;
        int e = std::max(0, r.unlockRank);
        for (int i = 0; i < r.prereqCount(); ++i)
            if (const ResearchDef* p = find(r.prereqs[static_cast<std::size_t>(i)]))
                e = std::max(e, earliestOf(*p));
        // Leaves `open` holding just the entries on the current path; from here on the memo
        // answers for this one.
        open.erase(r.key);
        earliest[r.key] = e;
        return e;
    }

    // Whether following the prerequisites of `from` comes back to `key`.
    bool leadsTo(const ResearchDef& from, std::string_view key,
                 std::set<std::string_view>& walked) const {
        // Compares each prerequisite with `key` before looking at `walked`, so an entry that
        // requires itself is found at once. `walked` stops loops that don't contain `key`: if A
        // requires B, and B and C require each other, the walk from A goes B, C, then meets B
        // again and returns false.
        for (int i = 0; i < from.prereqCount(); ++i) {
            const std::string_view p = from.prereqs[static_cast<std::size_t>(i)];
            if (p == key) return true;
            const ResearchDef* next = find(p);
            if (next != nullptr && walked.insert(p).second && leadsTo(*next, key, walked))
                return true;
        }
        return false;
    }

    // Starts a new set for each entry, since the entries already walked only say something about
    // one `key`.
    bool inCycle(const ResearchDef& r) const {
        std::set<std::string_view> walked;
        return leadsTo(r, r.key, walked);
    }
};

} // namespace

EconomyTables economyTables() {
    // The order follows the fields of EconomyTables. Only spans are handed out, so the rows stay
    // where the catalogs keep them.
    return {materialDefs(), nodeKinds(), blockDefs(),  recipeDefs(),
            producerDefs(), buildDefs(), rankLadder(), researchDefs()};
}

const ProducerDef* recipeProducer(std::span<const ProducerDef> producers, std::string_view recipe) {
    const ProducerDef* found = nullptr;
    // The loop has no break because a later match must replace an earlier one. The result points
    // into the caller's span.
    for (const ProducerDef& p : producers)
        if (p.offers(recipe)) found = &p;
    return found;
}

std::vector<MaterialEntry> buildMaterialCatalog(const EconomyTables& tables) {
    std::vector<MaterialEntry> out;
    out.reserve(tables.materials.size());
    for (const MaterialDef& m : tables.materials) {
        // The text is copied into strings, so entries don't depend on the tables afterwards. The
        // three empty lists are madeBy, needs and usedIn.
        MaterialEntry e{
            std::string(m.key), std::string(m.emoji), std::string(m.name), m.tier, {}, {}, {}};
        // Fills two fields in one call: the return value becomes madeBy while `needs` is appended
        // to in place.
        e.madeBy = madeByOf(tables, m.key, e.needs);
        e.usedIn = usedInOf(tables, m.key);
        out.push_back(std::move(e));
    }
    return out;
}

const std::vector<MaterialEntry>& materialCatalog() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<MaterialEntry> catalog = buildMaterialCatalog(economyTables());
    return catalog;
}

EconomyReport checkEconomy(const EconomyTables& t) {
    // Water is seeded because its sources are in code and not in a table. A recipe's output counts
    // as producible even if its inputs are not; the check looks one step deep.
    std::set<std::string_view> producible{"water"};
    for (const NodeKindDef& n : t.nodes) producible.insert(n.item);
    for (const RecipeDef& r : t.recipes) producible.insert(r.out);
    for (const BlockDef& b : t.blocks)
        if (!b.dugItem.empty()) producible.insert(b.dugItem);

    // The same uses that usedInOf adds by hand. A key left out here would be reported as having no
    // consumer although the Book shows a use.
    std::set<std::string_view> consumed{"water", "medicine"};
    consumed.insert(std::begin(GUARD_GEAR), std::end(GUARD_GEAR));
    consumed.insert(std::begin(TERRAIN_MATERIALS), std::end(TERRAIN_MATERIALS));
    for (const RecipeDef& r : t.recipes)
        for (const RecipeInput& i : r.inputs()) consumed.insert(i.item);
    for (const BuildDef& b : t.buildings)
        for (const MatAmount& m : matCost(b)) consumed.insert(m.key);

    EconomyReport report;
    for (const MaterialDef& m : t.materials) {
        if (!producible.contains(m.key)) report.noProducer.emplace_back(m.key);
        if (!consumed.contains(m.key)) report.noConsumer.emplace_back(m.key);
    }
    for (const BuildDef& b : t.buildings) {
        // Tested against `producible` and not against the report, so a cost key absent from the
        // material table counts too.
        const auto cost = matCost(b);
        if (std::any_of(cost.begin(), cost.end(),
                        [&](const MatAmount& m) { return !producible.contains(m.key); }))
            report.unbuildable.emplace_back(b.name);
    }
    return report;
}

std::string economyLogLine(const EconomyReport& report) {
    // An ordered object keeps the fields in the order they are set. With no problems each field
    // prints as [].
    nlohmann::ordered_json j;
    j["noProducer"] = report.noProducer;
    j["noConsumer"] = report.noConsumer;
    j["unbuildable"] = report.unbuildable;
    return "[ECONOMY VALIDATOR] " + j.dump();
}

EconomyReport validateEconomy() {
    EconomyReport report = checkEconomy(economyTables());
    std::fprintf(stderr, "%s\n", economyLogLine(report).c_str());
    return report;
}

std::vector<RankReachProblem> checkRankReach(const EconomyTables& t) {
    std::vector<RankReachProblem> out;
    for (std::size_t i = 0; i < t.ranks.size(); ++i) {
        const std::string_view good = t.ranks[i].needGoods;
        if (good.empty()) continue;
        // A new RankReach per rank, since `seen` belongs to one signature good; the index in the
        // ladder is the rank number.
        RankReach reach{t, static_cast<int>(i), {}};
        if (std::string why = reach.why(good); !why.empty())
            out.push_back({static_cast<int>(i), std::string(good), std::move(why)});
    }
    return out;
}

std::string rankReachLogLine(const std::vector<RankReachProblem>& problems) {
    // Made an array up front so that no problems print as [] and not as null.
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const RankReachProblem& p : problems)
        j.push_back({{"rank", p.rank}, {"good", p.good}, {"why", p.why}});
    return "[RANK REACH VALIDATOR] " + j.dump();
}

std::vector<RankReachProblem> validateRankReach() {
    std::vector<RankReachProblem> problems = checkRankReach(economyTables());
    std::fprintf(stderr, "%s\n", rankReachLogLine(problems).c_str());
    return problems;
}

std::vector<ResearchReachProblem> checkResearchReach(const EconomyTables& t) {
    std::vector<ResearchReachProblem> out;
    // Shared by the entries and the ranks below, so each earliest rank is worked out once.
    ResearchReach reach{t, {}, {}};
    // With four ranks this is 3, and an entry whose earliest rank is 4 is reported. An empty
    // ladder gives -1, which makes every entry unreachable, since earliestOf returns at least 0
    // here.
    const int lastRank = static_cast<int>(t.ranks.size()) - 1;
    for (const ResearchDef& r : t.research) {
        const std::string key(r.key);
        if (reach.inCycle(r)) out.push_back({key, "prerequisite cycle"});
        for (int i = 0; i < r.prereqCount(); ++i) {
            const std::string_view p = r.prereqs[static_cast<std::size_t>(i)];
            if (reach.find(p) == nullptr)
                out.push_back({key, "requires missing node \"" + std::string(p) + "\""});
        }
        if (const int e = reach.earliestOf(r); e > lastRank)
            out.push_back({key, "unreachable (needs rank " + std::to_string(e) + ")"});
    }
    for (std::size_t i = 0; i < t.ranks.size(); ++i) {
        const std::string_view need = t.ranks[i].needResearch;
        if (need.empty()) continue;
        const ResearchDef* r = reach.find(need);
        // Being researchable at exactly rank i is early enough: an earliest rank of 3 passes for
        // rank 3 and is reported for rank 2.
        if (r == nullptr || reach.earliestOf(*r) > static_cast<int>(i))
            out.push_back(
                {std::string(need),
                 "rank " + std::to_string(i) + " needs it but it can't be researched that early"});
    }
    return out;
}

std::string researchReachLogLine(const std::vector<ResearchReachProblem>& problems) {
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const ResearchReachProblem& p : problems)
        j.push_back({{"node", p.node}, {"problem", p.problem}});
    return "[RESEARCH REACH VALIDATOR] " + j.dump();
}

std::vector<ResearchReachProblem> validateResearchReach() {
    std::vector<ResearchReachProblem> problems = checkResearchReach(economyTables());
    std::fprintf(stderr, "%s\n", researchReachLogLine(problems).c_str());
    return problems;
}

} // namespace bramble
