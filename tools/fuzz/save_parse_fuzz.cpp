// libFuzzer target for the save document's reader alone: any bytes through parseSave, which
// never touches a game, so an input costs only its parsing and large documents (up to the
// size cap) are cheap to explore. Beyond "no crash, no sanitizer report", an accepted document
// is what the loader relies on: an object with a numeric dayNum, nested within the limit, and
// written out again it reads back as the same document.
//
//   build-fuzz/bin/bramble_save_parse_fuzz CORPUS_DIR tools/fuzz/corpus -dict=tools/fuzz/save.dict
#include "fuzz_require.hpp"

#include "game/persistence/save_document.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using bramble::SaveDocument;
using bramble::fuzz::require;

// The deepest nesting of arrays and objects in the document (the document itself is level 1
// when it is a container). A loop with its own stack: a too-deep document must not take the
// checker's stack with it.
int nestingDepth(const SaveDocument& doc) {
    int deepest = 0;
    std::vector<std::pair<const SaveDocument*, int>> todo{{&doc, 1}};
    while (!todo.empty()) {
        const auto [v, level] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        if (level > deepest) deepest = level;
        for (const SaveDocument& child : *v) todo.push_back({&child, level + 1});
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = bramble::parseSave(text);
    if (!doc) return 0;
    require(doc->is_object(), "an accepted save is an object");
    const auto day = doc->find("dayNum");
    require(day != doc->end() && day->is_number(), "an accepted save has a numeric dayNum");
    require(nestingDepth(*doc) <= bramble::MAX_SAVE_DEPTH,
            "an accepted save nests within the limit");
    // Whether it can be loaded is decided on the document alone, and never throws.
    (void)bramble::isLoadableSave(*doc);
    // The reader accepted valid UTF-8 only, so the compact text of the document is exact and
    // reads back as the same document.
    const std::string again = doc->dump();
    const auto reread = bramble::parseSave(again);
    require(reread.has_value() && *reread == *doc, "an accepted save reads back as itself");
    return 0;
}
