// Request dispatch for the automation hooks.
#include "tools/sim/automation.hpp"

#include "game/core/game.hpp"

#include <cmath>

namespace bramble {

const AutomationOp* OpTable::find(std::string_view name) const {
    auto it = ops_.find(name);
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
    registerCoreOps(ops_);
    registerWorldOps(ops_);
    registerPersistenceOps(ops_);
    registerNatureOps(ops_);
    registerBuildingOps(ops_);
    registerBuildPanelOps(ops_);
}

Automation::~Automation() = default;

Json Automation::call(std::string_view op, const Json& args) {
    const AutomationOp* fn = ops_.find(op);
    if (fn == nullptr) throw AutomationError("unknown op: " + std::string(op));
    if (!args.is_array()) throw AutomationError("args must be an array");
    return (*fn)(*this, args);
}

std::string Automation::handleLine(std::string_view line) {
    Json response;
    try {
        const Json request = Json::parse(line);
        if (!request.is_object()) throw AutomationError("request must be a JSON object");
        const auto op = request.find("op");
        if (op == request.end() || !op->is_string()) throw AutomationError("missing \"op\"");
        Json args = Json::array();
        if (auto a = request.find("args"); a != request.end() && !a->is_null()) args = *a;
        response = {{"ok", true}, {"result", call(op->get<std::string>(), args)}};
    } catch (const Json::parse_error& e) {
        response = {{"ok", false}, {"error", std::string("bad JSON: ") + e.what()}};
    } catch (const std::exception& e) {
        response = {{"ok", false}, {"error", e.what()}};
    }
    return response.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json& argAt(const Json& args, std::size_t i, std::string_view what) {
    if (i >= args.size())
        throw AutomationError("missing argument " + std::to_string(i + 1) + ": " +
                              std::string(what));
    return args[i];
}

double numberArg(const Json& args, std::size_t i, std::string_view what) {
    const Json& v = argAt(args, i, what);
    if (!v.is_number()) throw AutomationError(std::string(what) + " must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw AutomationError(std::string(what) + " must be finite");
    return d;
}

std::optional<double> optionalNumberArg(const Json& args, std::size_t i, std::string_view what) {
    if (i >= args.size() || args[i].is_null()) return std::nullopt;
    return numberArg(args, i, what);
}

std::string stringArg(const Json& args, std::size_t i, std::string_view what) {
    const Json& v = argAt(args, i, what);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    throw AutomationError(std::string(what) + " must be text");
}

} // namespace bramble
