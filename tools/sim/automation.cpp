// Request dispatch for the automation hooks.
#include "tools/sim/automation.hpp"

#include "game/base/item_counts.hpp"
#include "game/base/json_depth.hpp"
#include "game/base/panel.hpp"
#include "game/core/event_listeners.hpp"
#include "game/core/game.hpp"

#include <cmath>

namespace bramble {

// Turns one line of request text into a call on a named operation and the outcome into one line of
// answer. The constructor fills the operation table, handleLine parses and checks the request, and
// call finds the operation and runs it on this object. Refusals travel as exceptions, from the
// argument helpers as well, and handleLine turns them into error answers. The JSON helpers at the
// end give the operations common answer shapes.
const AutomationOp* OpTable::find(std::string_view name) const {
    auto it = ops_.find(name);
    // The pointer leads into the map's own node, which stays put when other operations are added.
    return it == ops_.end() ? nullptr : &it->second;
}

std::vector<std::string> OpTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, op] : ops_) out.push_back(name);
    return out;
}

Automation::Automation(std::optional<std::uint64_t> rngSeed)
    : rngSeed_(rngSeed),
      game_(rngSeed ? std::make_unique<Game>(*rngSeed) : std::make_unique<Game>()) {
    // A name registered twice keeps the later operation, because adding assigns over the entry.
    registerCoreOps(ops_);
    registerWorldOps(ops_);
    registerPersistenceOps(ops_);
    registerNatureOps(ops_);
    registerBuildingOps(ops_);
    registerBuildPanelOps(ops_);
    registerConstructionOps(ops_);
    registerSettlerOps(ops_);
    registerPostOps(ops_);
    registerWaterOps(ops_);
    registerHomeOps(ops_);
    registerEconomyOps(ops_);
}

// Defined here because deleting the game needs its complete type, which the header only
// forward-declares.
Automation::~Automation() = default;

Json Automation::call(std::string_view op, const Args& args) {
    const AutomationOp* fn = ops_.find(op);
    if (fn == nullptr) throw AutomationError("unknown op: " + std::string(op));
    if (!args.is_array()) throw AutomationError("args must be an array");
    Json out = (*fn)(*this, args);
    // A request ends as the frame after a player's click does: the listeners hear what it did,
    // so its celebrations are in the toasts and its notices in the saved farm.
    hearEvents(*game_);
    return out;
}

std::string Automation::handleLine(std::string_view line) {
    Json response;
    try {
        // Depth is checked on the raw text, before any tree is built from it.
        if (!jsonNestingWithin(line))
            throw AutomationError("request nests deeper than " + std::to_string(MAX_JSON_DEPTH) +
                                  " levels");
        const Args request = Args::parse(line);
        if (!request.is_object()) throw AutomationError("request must be a JSON object");
        const auto op = request.find("op");
        if (op == request.end() || !op->is_string()) throw AutomationError("missing \"op\"");
        Args args = Args::array();
        // Missing or null args become an empty list; any other value goes through as it is, and
        // call refuses it unless it is an array.
        if (auto a = request.find("args"); a != request.end() && !a->is_null()) args = *a;
        response = {{"ok", true}, {"result", call(op->get<std::string>(), args)}};
    } catch (const Args::parse_error& e) {
        // This must come before the general handler, which would also catch a parse error and lose
        // the "bad JSON" prefix.
        response = {{"ok", false}, {"error", std::string("bad JSON: ") + e.what()}};
    } catch (const std::exception& e) {
        response = {{"ok", false}, {"error", e.what()}};
    }
    // Indent -1 keeps the answer on one line, and the replace handler swaps invalid UTF-8 for a
    // substitute character instead of throwing, which matters out here past the try block.
    return response.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Args& argAt(const Args& args, std::size_t i, std::string_view what) {
    // Messages count from one: a missing index 0 reads "missing argument 1".
    if (i >= args.size())
        throw AutomationError("missing argument " + std::to_string(i + 1) + ": " +
                              std::string(what));
    return args[i];
}

double numberArg(const Args& args, std::size_t i, std::string_view what) {
    const Args& v = argAt(args, i, what);
    if (!v.is_number()) throw AutomationError(std::string(what) + " must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw AutomationError(std::string(what) + " must be finite");
    return d;
}

int intArg(const Args& args, std::size_t i, std::string_view what) {
    const double v = numberArg(args, i, what);
    // The limit keeps the cast within int; -3.0 passes, while 2.5 differs from its floor and is
    // refused.
    if (std::abs(v) > 1e9 || v != std::floor(v))
        throw AutomationError(std::string(what) + " must be a whole number");
    return static_cast<int>(v);
}

std::optional<double> optionalNumberArg(const Args& args, std::size_t i, std::string_view what) {
    // Null lets a caller skip an argument and still give a later one; a value of the wrong type
    // still throws.
    if (i >= args.size() || args[i].is_null()) return std::nullopt;
    return numberArg(args, i, what);
}

std::string stringArg(const Args& args, std::size_t i, std::string_view what) {
    const Args& v = argAt(args, i, what);
    if (v.is_string()) return v.get<std::string>();
    // A bare number is taken as its JSON text, so 12 becomes "12".
    if (v.is_number()) return v.dump();
    throw AutomationError(std::string(what) + " must be text");
}

Json orNull(const std::string& s) {
    return s.empty() ? Json(nullptr) : Json(s);
}

Json orNull(const std::optional<std::string>& s) {
    return s ? Json(*s) : Json(nullptr);
}

Json countsJson(const ItemCounts& counts) {
    Json out = Json::object();
    for (const auto& [k, n] : counts) out[k] = n;
    return out;
}

namespace {

Json rowJson(const PanelRow& r) {
    // Indexed by the numeric value of the row's kind, so the words must stay in the order of that
    // enum.
    static constexpr const char* KINDS[] = {"text",   "field",     "bar",  "items",
                                            "button", "separator", "card", "portrait"};
    Json j = {{"kind", KINDS[static_cast<int>(r.kind)]}, {"text", r.text}};
    if (!r.tooltip.empty()) j["tooltip"] = r.tooltip;
    switch (r.kind) {
    case PanelRow::Kind::Field:
        j["value"] = r.detail;
        break;
    case PanelRow::Kind::Button:
        j["style"] = r.style == PanelRow::Style::Primary     ? "primary"
                     : r.style == PanelRow::Style::Secondary ? "secondary"
                                                             : "cancel";
        j["enabled"] = r.enabled;
        break;
    case PanelRow::Kind::Card:
        j["icon"] = r.icon;
        j["model"] = orNull(r.model);
        j["lines"] = r.lines;
        j["active"] = r.active;
        j["locked"] = r.locked;
        break;
    case PanelRow::Kind::Bar:
        j["value"] = r.value;
        j["max"] = r.max;
        break;
    case PanelRow::Kind::Portrait:
        // A portrait row carries its smile in the same field a bar uses for its value.
        j["smile"] = r.value;
        break;
    default:
        break;
    }
    return j;
}

} // namespace

Json documentJson(const PanelDocument& doc) {
    Json rows = Json::array();
    for (const PanelRow& r : doc.rows) rows.push_back(rowJson(r));
    return {{"title", doc.title}, {"rows", rows}};
}

} // namespace bramble
