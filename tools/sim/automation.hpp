// The automation hooks: named operations on the one game, called with JSON arguments and
// answering JSON. bramblecroft-sim speaks them line by line; tests call them directly.
// Each subsystem registers its operations from its own ops_*.cpp file.
#pragma once

#include "game/persistence/key_value_store.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bramble {

// Answers keep their keys in the order they were written; requests are read into plain
// objects (sorted maps), so a request with very many keys parses in n log n, not n squared.
using Json = nlohmann::ordered_json;
using Args = nlohmann::json;

// An operation refused its arguments or its request; the message goes back to the caller.
struct AutomationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Automation;
class ItemCounts;
struct PanelDocument;
using AutomationOp = std::function<Json(Automation&, const Args& args)>;

class OpTable {
  public:
    void add(std::string name, AutomationOp op) { ops_[std::move(name)] = std::move(op); }
    const AutomationOp* find(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, AutomationOp, std::less<>> ops_;
};

class Game;

class Automation {
  public:
    explicit Automation(std::optional<std::uint64_t> rngSeed = std::nullopt);
    ~Automation();

    Game& game() { return *game_; }
    std::optional<std::uint64_t> rngSeed() const { return rngSeed_; }
    // The key-value store of the save operations: in memory unless the tool opened one on disk.
    KeyValueStore& store() { return *store_; }
    void useStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

    // Runs one operation, then lets the event listeners hear what it did; throws
    // AutomationError on bad arguments or an unknown name.
    Json call(std::string_view op, const Args& args = Args::array());
    // One request line {"op": NAME, "args": [...]} -> one response line (no newline).
    std::string handleLine(std::string_view line);

  private:
    std::optional<std::uint64_t> rngSeed_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<KeyValueStore> store_ = std::make_unique<MemoryKeyValueStore>();
    OpTable ops_;
};

// Argument helpers: positional arguments of a request, with clear errors.
const Args& argAt(const Args& args, std::size_t i, std::string_view what);
double numberArg(const Args& args, std::size_t i, std::string_view what);
// A whole number within +-1e9.
int intArg(const Args& args, std::size_t i, std::string_view what);
std::optional<double> optionalNumberArg(const Args& args, std::size_t i, std::string_view what);
std::string stringArg(const Args& args, std::size_t i, std::string_view what);

// Answer helpers shared by the operations: empty text as null, item counts as an object, and a
// panel document as {title, rows} in the one shape every panel operation answers with.
Json orNull(const std::string& s);
Json orNull(const std::optional<std::string>& s);
Json countsJson(const ItemCounts& counts);
Json documentJson(const PanelDocument& doc);

// Registration, one function per subsystem.
void registerCoreOps(OpTable& ops);
void registerWorldOps(OpTable& ops);
void registerPersistenceOps(OpTable& ops);
void registerNatureOps(OpTable& ops);
void registerBuildingOps(OpTable& ops);
void registerBuildPanelOps(OpTable& ops);
void registerConstructionOps(OpTable& ops);
void registerSettlerOps(OpTable& ops);
void registerPostOps(OpTable& ops);
void registerWaterOps(OpTable& ops);
void registerHomeOps(OpTable& ops);
void registerEconomyOps(OpTable& ops);

} // namespace bramble
