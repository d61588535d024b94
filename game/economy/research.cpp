// Research: the act of researching, the grant lookups and the Research page.
#include "game/economy/research.hpp"

#include "game/base/catalog/ranks.hpp"
#include "game/base/catalog/research.hpp"
#include "game/base/format.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::economy {

// An empty key counts as researched, which lets callers pass an optional requirement without
// testing it first.
bool isResearched(const Game& g, std::string_view key) {
    return key.empty() || g.economy.researched.contains(std::string(key));
}

// The single test for whether research may be bought, shared by the purchase, the badge and the
// page. Unknown and finished keys are refused.
bool canResearch(const Game& g, std::string_view key) {
    const ResearchDef* d = findResearch(key);
    if (d == nullptr || isResearched(g, key)) return false;
    if (g.economy.rp < d->cost || g.economy.rankIdx < d->unlockRank) return false;
    for (int i = 0; i < d->prereqCount(); ++i)
        if (!isResearched(g, d->prereqs[static_cast<std::size_t>(i)])) return false;
    return true;
}

// Checks again before paying, so a second press on an old button returns an empty string and costs
// nothing.
std::string doResearch(Game& g, std::string_view key) {
    if (!canResearch(g, key)) return {};
    const ResearchDef& d = *findResearch(key);
    g.economy.rp -= d.cost;
    g.economy.researched.insert(std::string(key));
    // Must follow the insertion, since the grants are computed from the completed set. Without it
    // the frame rules would keep using the old bonuses. The autosave comes last so that it follows
    // the whole change.
    refreshGrants(g);
    g.outbox.sound("fanfare");
    g.outbox.sound("sparkleChime");
    g.outbox.burst("research", 0, 0);
    std::string message = joinText({"🔬 Researched: ", d.emoji, " ", d.name, " — ", d.desc});
    g.toast(message);
    g.autosave("research");
    return message;
}

// Multiplies the values of completed entries carrying this grant: 1.2 and 1.5 give 1.8. With no
// match the result is a neutral 1, and keys missing from the catalog are skipped.
double researchMult(const Game& g, std::string_view grant) {
    double m = 1;
    for (const std::string& k : g.economy.researched)
        if (const ResearchDef* d = findResearch(k); d && d->grant == grant) m *= d->grantValue;
    return m;
}

// Starts from 0 and limits the total, so stacked reductions and bonuses cannot pass
// RESEARCH_SUM_CAP.
double researchSum(const Game& g, std::string_view grant) {
    double s = 0;
    for (const std::string& k : g.economy.researched)
        if (const ResearchDef* d = findResearch(k); d && d->grant == grant) s += d->grantValue;
    return std::min(RESEARCH_SUM_CAP, s);
}

// Recomputes everything from the completed set instead of adjusting old values, so calling it
// twice does no harm. Any code that changes that set must call it afterwards.
void refreshGrants(Game& g) {
    ResearchGrants& r = g.economy.grants;
    r.growthMult = researchMult(g, "growthMult");
    r.storageBonus = researchMult(g, "storageBonus");
    r.haulSpeedMult = researchMult(g, "haulSpeedMult");
    r.drainReduction = researchSum(g, "drainReduction");
    r.spoilReduction = researchSum(g, "spoilReduction");
    r.marketBonus = researchSum(g, "marketBonus");
}

void addRp(Game& g, double n) {
    g.economy.rp += n;
    // The amount is tested before the insertion, so a zero or negative change does not use up the
    // one-time notice.
    if (n > 0 && g.economy.firsts.insert("rp").second)
        g.toast("🔬 Your first Research Point! Open the 📖 Book → Research tab to spend it on "
                "lasting upgrades.");
}

bool researchBadge(const Game& g) {
    return std::any_of(researchDefs().begin(), researchDefs().end(),
                       [&](const ResearchDef& d) { return canResearch(g, d.key); });
}

// The mark is left out while the book is open, even if something can be bought.
std::string bookButtonLabel(const Game& g) {
    return !g.bookOpen && researchBadge(g) ? "📖 Book 🔬" : "📖 Book";
}

// Gives one reason, in the order prerequisites, rank, points. An empty result means the key is
// unknown, finished or ready to buy.
std::string researchBlocker(const Game& g, std::string_view key) {
    const ResearchDef* d = findResearch(key);
    if (d == nullptr || isResearched(g, key) || canResearch(g, key)) return {};
    bool missing = false;
    std::string names;
    for (int i = 0; i < d->prereqCount(); ++i) {
        const std::string_view req = d->prereqs[static_cast<std::size_t>(i)];
        // The loop goes on after a gap is found because the message names every prerequisite,
        // including those already done.
        missing = missing || !isResearched(g, req);
        const ResearchDef* r = findResearch(req);
        if (!names.empty()) names += ", ";
        names += r != nullptr ? r->name : req;
    }
    if (missing) return "🔒 needs " + names;
    if (g.economy.rankIdx < d->unlockRank)
        return joinText({"🔒 needs rank ", rankName(d->unlockRank)});
    // Prerequisites and rank have passed by now and canResearch still refused, so only the points
    // can be short.
    return "needs 🔬 " + std::to_string(d->cost);
}

PanelDocument researchPage(const Game& g) {
    PanelDocument doc;
    doc.title = "🔬 Research";
    doc.text("You have 🔬 " + formatNumber(std::floor(g.economy.rp)) +
             " Research Points — earned slowly from doing varied things. Spend them to unlock "
             "lasting upgrades. Content needs its rank *and* its research.");
    for (const ResearchBranch& b : researchBranches()) {
        doc.separator();
        doc.text(joinText({b.emoji, " ", b.name}));
        for (const ResearchDef& d : researchDefs()) {
            if (d.branch != b.key) continue;
            const bool done = isResearched(g, d.key);
            std::vector<std::string> lines = {std::string(d.desc)};
            const std::string title =
                joinText({d.emoji, " ", d.name, " ",
                          done ? std::string("✓") : "🔬" + std::to_string(d.cost)});
            // An owned copy for the button's callback, which runs after this loop has moved on.
            const std::string key(d.key);
            if (done) {
                lines.emplace_back("✓ Researched");
                doc.card(std::string(d.emoji), title, lines, {}).rows.back().active = true;
            } else if (canResearch(g, d.key)) {
                doc.card(std::string(d.emoji), title, lines, {});
                // The callback only asks for the purchase; doResearch tests points, rank and
                // prerequisites again when it is pressed.
                doc.button("Research", [key](Game& game) { doResearch(game, key); });
            } else {
                lines.push_back(researchBlocker(g, d.key));
                doc.card(std::string(d.emoji), title, lines, {}).rows.back().locked = true;
            }
        }
    }
    return doc;
}

} // namespace bramble::economy
