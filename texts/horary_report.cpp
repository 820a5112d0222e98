/*
 * Builds the horary report for a chart. It names the subject and object houses with their rulers
 * and bodies. When the ascendant lies in the first or last three degrees of its sign, it prints
 * only a catalog text; otherwise it prints the table of perfecting aspects and a judgment.
 * judgeHorary turns a PerfectingAspects table and a ChartSummary into JudgmentStep items, each
 * either a ready line or a catalog key, and horaryReport prints them between openCatalogForReport
 * and closeCatalog. Every pair lookup goes through perfectionOf, which expects each pair with the
 * lower body first.
 */
#include "texts/horary_report.h"

#include <array>
#include <cmath>
#include <vector>

#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/houses.h"
#include "chart/chart.h"
#include "config/ui_texts.h"
#include "platform/text_format.h"
#include "texts/catalog.h"
#include "texts/chart_summary.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// The ruler body of each sign, indexed by sign minus one; horaryRuler does the bounds check.
// Mirrored signs share a ruler: signs 2 and 7 both give body 4.
constexpr std::array<int, 12> kClassicalRulers{5, 4, 3, 2, 1, 3, 4, 5, 6, 7, 7, 6};
// The bodies whose conjunction with anything prohibits: Mars, Saturn and the
// outer planets.
constexpr std::array<int, 5> kConjunctionProhibitors{5, 7, 8, 9, 10};
// The bodies that can obstruct the Moon: the Sun, Mars, Saturn .. Pluto.
constexpr std::array<int, 6> kMoonObstructors{1, 5, 7, 8, 9, 10};
// The bodies a void Moon is judged by: Sun .. Saturn without herself.
constexpr std::array<int, 6> kMoonVoidPartners{1, 3, 4, 5, 6, 7};

// Only exact 90 and 180 count as hard; a 0 conjunction is not hard here and is treated through
// kConjunctionProhibitors instead.
bool isHard(double aspectDeg) { return aspectDeg == 90.0 || aspectDeg == 180.0; }

// Subtracts chart.gmtCorrection from the UT Julian date before formatting, so the correction must
// be in days.
std::string localText(const ChartRecord& chart, double utJd) { return formatDateTime(utJd - chart.gmtCorrection); }

// Bodies 1..10 standing in a house, in body order.
std::vector<int> bodiesInHouse(const ChartSummary& summary, int house)
{
    // summary.house is indexed by body number, so index 0 is never read; at() throws when it holds
    // fewer than kPlanetCount + 1 entries.
    std::vector<int> bodies;
    for (int body = 1; body <= kPlanetCount; ++body) {
        if (summary.house.at(static_cast<std::size_t>(body)) == house) {
            bodies.push_back(body);
        }
    }
    return bodies;
}

void printHouseBodies(const std::vector<int>& bodies)
{
    if (!bodies.empty()) {
        printReport(" Планеты в доме:");
        for (int body : bodies) {
            printReport(" %s", objectName(body).c_str());
        }
    }
    printReport("\n\n");
}

void printPerfectionTable(const ChartRecord& chart, const PerfectingAspects& table)
{
    for (const Perfection& p : table.perfections) {
        const auto& first = table.signs.at(static_cast<std::size_t>(p.first));
        const auto& second = table.signs.at(static_cast<std::size_t>(p.second));
        // The pair's common window opens with the later of the two sign entries.
        double windowStart = table.utJd;
        if (first.entry && second.entry) {
            windowStart = std::max(first.entry->utJd, second.entry->utJd);
        }
        // The aspect's degrees are truncated to an int in three places, and the window start is
        // cut or padded to 20 characters before "- " and the moment of perfection.
        printReport(" %s - %s  %3d %c %-20.20s", objectName(p.first).c_str(), objectName(p.second).c_str(),
                    static_cast<int>(p.aspectDeg), ' ', localText(chart, windowStart).c_str());
        printReport("- %s\n", localText(chart, p.utJd).c_str());
    }
    printReport("\n");
}

// A body can signify both by ruling the cusp sign and by standing in the house; either is enough.
bool isSignificator(int body, int ruler, int house, const ChartSummary& summary)
{
    return body == ruler || summary.house.at(static_cast<std::size_t>(body)) == house;
}

// The Moon carries the matter when the significators do not meet.
void judgeByTheMoon(const PerfectingAspects& table, const ChartSummary& summary, int objectRuler, int house,
                    std::vector<JudgmentStep>& steps)
{
    // Among the object's significators, the Moon excluded, the one whose perfection with the Moon
    // has the smallest utJd carries; these times are not compared with table.utJd.
    std::optional<Perfection> carried;
    for (int body = 1; body <= kPlanetCount; ++body) {
        if (body == kMoon || !isSignificator(body, objectRuler, house, summary)) {
            continue;
        }
        const auto perfection = perfectionOf(table, kMoon, body);
        if (perfection && (!carried || perfection->utJd < carried->utJd)) {
            carried = perfection;
        }
    }
    // With no carrier, the key is NoAn when the Moon still perfects with any of kMoonVoidPartners,
    // and Lnot when she perfects with none.
    if (!carried) {
        bool anyAspect = false;
        for (int body : kMoonVoidPartners) {
            anyAspect = anyAspect || perfectionOf(table, kMoon, body).has_value();
        }
        steps.push_back({"", anyAspect ? "NoAn" : "Lnot"});
        return;
    }
    // Pairs hold the lower body first, so the significator is whichever side is not the Moon.
    const int significator = carried->first == kMoon ? carried->second : carried->first;
    steps.push_back(
        {formatString(" Луна - %s %d\n", objectName(significator).c_str(), static_cast<int>(carried->aspectDeg)), ""});
    // A square or opposition carrying the matter gives L-- and ends the judgment with no search
    // for obstructors.
    if (isHard(carried->aspectDeg)) {
        steps.push_back({"", "L--"});
        return;
    }
    // limit starts at the carrying perfection and shrinks to each earlier candidate, so the
    // earliest obstructor from table.utJd on wins; 0 means none.
    int obstructor = 0;
    double limit = carried->utJd;
    for (int body : kMoonObstructors) {
        if (body == significator) {
            continue;
        }
        const auto perfection = perfectionOf(table, kMoon, body);
        // Sextiles and trines never obstruct, and an aspect at the very moment of the carrying
        // perfection does not either, as the comparison is strict.
        if (perfection && perfection->aspectDeg != 60.0 && perfection->aspectDeg != 120.0 &&
            perfection->utJd >= table.utJd && perfection->utJd < limit) {
            obstructor = body;
            limit = perfection->utJd;
        }
    }
    if (obstructor != 0) {
        steps.push_back({"", "L+-"});
        steps.push_back({"", formatString("LH%02d", obstructor)});
    } else {
        steps.push_back({"", "L++"});
    }
}

}  // namespace

// Counts the object's house from the subject's house as the first: subject 1 and object 7 give
// (1+7-2)%12+1 = 7; subject 10 and object 5 give 13%12+1 = 2.
int objectHouse(const HoraryQuestion& question) { return (question.subject + question.object - 2) % 12 + 1; }

// A sign outside 1..12 gives 0, which no loop over 1..kPlanetCount matches.
int horaryRuler(int sign) { return sign >= 1 && sign <= 12 ? kClassicalRulers[static_cast<std::size_t>(sign - 1)] : 0; }

std::optional<Perfection> perfectionOf(const PerfectingAspects& table, int first, int second)
{
    // Normalising to low and high makes the lookup order-independent; the first matching entry
    // wins.
    const int low = std::min(first, second);
    const int high = std::max(first, second);
    for (const Perfection& p : table.perfections) {
        if (p.first == low && p.second == high) {
            return p;
        }
    }
    return std::nullopt;
}

PerfectionTest testPerfection(const PerfectingAspects& table, int x, int y)
{
    PerfectionTest test;
    const auto perfection = perfectionOf(table, x, y);
    // result stays 0 when there is no perfection or it is already past at table.utJd, and
    // judgeHorary skips such pairs.
    if (!perfection || perfection->utJd < table.utJd) {
        return test;
    }
    test.utJd = perfection->utJd;
    test.aspectDeg = perfection->aspectDeg;
    // A hard perfection gives -1 at once, without a prohibitor search.
    if (isHard(perfection->aspectDeg)) {
        test.result = -1;
        return test;
    }
    test.result = 1;
    // Both searches share limit, so the reported prohibitor is the earliest event before the
    // perfection: a hard aspect of x or y with a third body, or a conjunction of a
    // kConjunctionProhibitors body. For a conjunction the prohibiting body is named, even when its
    // partner is x or y.
    double limit = perfection->utJd;
    for (int significator : {x, y}) {
        for (int other = 1; other <= kPlanetCount; ++other) {
            if (other == x || other == y) {
                continue;
            }
            const auto hard = perfectionOf(table, significator, other);
            if (hard && isHard(hard->aspectDeg) && hard->utJd >= table.utJd && hard->utJd < limit) {
                test.prohibitor = other;
                limit = hard->utJd;
            }
        }
    }
    for (int prohibitor : kConjunctionProhibitors) {
        for (int other = 1; other <= kPlanetCount; ++other) {
            const auto conjunction = other == prohibitor ? std::nullopt : perfectionOf(table, prohibitor, other);
            if (conjunction && conjunction->aspectDeg == 0.0 && conjunction->utJd >= table.utJd &&
                conjunction->utJd < limit) {
                test.prohibitor = prohibitor;
                limit = conjunction->utJd;
            }
        }
    }
    return test;
}

std::vector<JudgmentStep> judgeHorary(const ChartSummary& summary, const PerfectingAspects& table,
                                      const HoraryQuestion& question)
{
    const int subjectHouse = question.subject;
    const int matterHouse = objectHouse(question);
    const int subjectRuler = horaryRuler(summary.cuspSign.at(static_cast<std::size_t>(subjectHouse)));
    const int objectRuler = horaryRuler(summary.cuspSign.at(static_cast<std::size_t>(matterHouse)));
    std::vector<JudgmentStep> steps;
    std::optional<PerfectionTest> taken;
    int takenSubject = 0;
    int takenObject = 0;
    bool rulersMet = false;
    // The !rulersMet conditions end both loops at once when the two rulers perfect, so that pair
    // is taken even if another perfects earlier.
    for (int k = 1; k <= kPlanetCount && !rulersMet; ++k) {
        if (!isSignificator(k, subjectRuler, subjectHouse, summary)) {
            continue;
        }
        for (int l = 1; l <= kPlanetCount && !rulersMet; ++l) {
            if (!isSignificator(l, objectRuler, matterHouse, summary)) {
                continue;
            }
            // Only result 0 is skipped, so a hard perfection (-1) can be taken when it is the
            // earliest.
            const PerfectionTest test = testPerfection(table, l, k);
            if (test.result == 0) {
                continue;
            }
            // The two rulers coming together decide at once; otherwise the
            // earliest perfection of a pair through the houses' bodies.
            rulersMet = k == subjectRuler && l == objectRuler;
            if (rulersMet || !taken || test.utJd < taken->utJd) {
                taken = test;
                takenSubject = k;
                takenObject = l;
            }
        }
    }
    // When no pair perfects at all, the Moon's steps are the whole judgment.
    if (!taken) {
        judgeByTheMoon(table, summary, objectRuler, matterHouse, steps);
        return steps;
    }
    // The ready line names the object's body, then the subject's. The keys that follow are UU- for
    // a hard aspect, UU+- with MH and the two-digit prohibitor for a prohibited one, and UU++
    // otherwise.
    steps.push_back({formatString(" %s - %s %d\n", objectName(takenObject).c_str(), objectName(takenSubject).c_str(),
                                  static_cast<int>(taken->aspectDeg)),
                     ""});
    if (taken->result < 0) {
        steps.push_back({"", "UU-"});
    } else if (taken->prohibitor != 0) {
        steps.push_back({"", "UU+-"});
        steps.push_back({"", formatString("MH%02d", taken->prohibitor)});
    } else {
        steps.push_back({"", "UU++"});
    }
    return steps;
}

void horaryReport(const ChartRecord& chart, const HoraryQuestion& question)
{
    // Without the catalog nothing is printed; each later path closes it.
    if (!openCatalogForReport(kHoraryCatalog, &chart)) {
        return;
    }
    const ChartSummary summary = summarizeChart(chart);
    const int subjectHouse = question.subject;
    const int matterHouse = objectHouse(question);
    const int subjectRuler = horaryRuler(summary.cuspSign.at(static_cast<std::size_t>(subjectHouse)));
    const int objectRuler = horaryRuler(summary.cuspSign.at(static_cast<std::size_t>(matterHouse)));

    printReport(" Суб'ект вопроса (Управитель %s)\n", objectName(subjectRuler).c_str());
    printTextF("S%02d", question.subject);
    printHouseBodies(bodiesInHouse(summary, subjectHouse));
    printReport(" Предмет вопроса  (Управитель %s) (дом %d)\n", objectName(objectRuler).c_str(), matterHouse);
    // The key uses question.object, not the computed matter house: object 7 gives P07 whatever the
    // subject.
    printTextF("P%02d", question.object);
    printHouseBodies(bodiesInHouse(summary, matterHouse));

    // Degree of cusps()[0] within its sign: below 3 or above 27 prints only A03 or A27, with no
    // aspect table and no judgment.
    const double ascendantDegree = std::fmod(chart.cusps()[0], 30.0);
    if (ascendantDegree < 3.0 || ascendantDegree > 27.0) {
        printText(ascendantDegree < 3.0 ? "A03" : "A27");
        closeCatalog();
        return;
    }

    const PerfectingAspects table = findPerfectingAspects(chart);
    printPerfectionTable(chart, table);

    // An empty key marks a ready line to print as it stands; otherwise the step names a catalog
    // text.
    for (const JudgmentStep& step : judgeHorary(summary, table, question)) {
        if (step.key.empty()) {
            printReportText(step.line);
        } else {
            printText(step.key);
        }
    }
    // Each ruler is checked on its own, so both uSr and uPr may follow the judgment.
    if (isRetrograde(chart, subjectRuler)) {
        printText("uSr");
    }
    if (isRetrograde(chart, objectRuler)) {
        printText("uPr");
    }
    closeCatalog();
}

}  // namespace kelm
