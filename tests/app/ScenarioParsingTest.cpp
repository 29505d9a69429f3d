// The runner's line syntax and value rules, without an engine.
#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"

using nlohmann::json;

namespace {
// A failed tokenization is reported with the line and the reason, then the tokens gathered so far
// are still returned. An ASSERT is not possible here, because gtest allows it only in functions
// that return void.
std::vector<std::string> Texts(const std::string& line) {
    std::vector<ScenarioRunner::Token> tokens;
    size_t end = 0;
    std::string why;
    EXPECT_TRUE(ScenarioRunner::Tokenize(line, tokens, end, why)) << line << ": " << why;
    std::vector<std::string> out;
    for (auto& t : tokens) out.push_back(t.text);
    return out;
}
}  // namespace

// A # opens a comment only outside quotes and at the start of a token, so "30 # run" ends after 30
// while key#1 stays one word. Inside quotes, a backslash escapes a quote or another backslash. An
// empty pair of quotes yields an empty token, whereas an empty line yields no token at all. A
// trailing \r counts as blank space, so lines with Windows endings read the same.
TEST(ScenarioSyntax, QuotesGroupArgumentsAndHashStartsAComment) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {R"(load "Gameplay Openworld")", {"load", "Gameplay Openworld"}},
        {R"(axis "Mouse X" 3)", {"axis", "Mouse X", "3"}},
        {"frames 30          # run 30 frames", {"frames", "30"}},
        {"   # only a comment", {}},
        {"", {}},
        {"\tkey\ttap  R\r", {"key", "tap", "R"}},
        {R"(print log "say \"hi\" # not a comment")", {"print", "log", "say \"hi\" # not a comment"}},
        {R"(print log "a\\b")", {"print", "log", "a\\b"}},
        {R"(print log "")", {"print", "log", ""}},
        {"prefs set-string key#1 v", {"prefs", "set-string", "key#1", "v"}},
    };
    for (auto& c : cases) EXPECT_EQ(Texts(c.line), c.tokens) << c.line;
}

TEST(ScenarioSyntax, UnterminatedQuoteIsRefused) {
    std::vector<ScenarioRunner::Token> tokens;
    size_t end = 0;
    std::string why;
    EXPECT_FALSE(ScenarioRunner::Tokenize(R"(load "Gameplay Openworld)", tokens, end, why));
    EXPECT_NE(why.find("unterminated quote"), std::string::npos) << why;
}

// Text that parses as JSON keeps its JSON type; otherwise a single word without blanks becomes a
// string. That is why 0,3,4 comes back as the string "0,3,4", while two words need quotes to be
// accepted.
TEST(ScenarioSyntax, ValuesAreJsonOrOneBareWord) {
    struct Case {
        const char* raw;
        bool ok;
        json value;
    } cases[] = {
        {"1.5", true, 1.5},
        {"-3", true, -3},
        {R"("two words")", true, "two words"},
        {"Walk", true, "Walk"},
        {"true", true, true},
        {"null", true, nullptr},
        {"[1, 2, 3]", true, json::array({1, 2, 3})},
        {R"({"ref": "Hero"})", true, json{{"ref", "Hero"}}},
        {"0,3,4", true, "0,3,4"},
        {"two words", false, nullptr},
        {"[1, 2", false, nullptr},
        {"   ", false, nullptr},
    };
    for (auto& c : cases) {
        json v;
        std::string why;
        EXPECT_EQ(ScenarioRunner::ParseValue(c.raw, v, why), c.ok) << c.raw << ": " << why;
        // Refused rows carry nullptr only to fill the field, so their value is not compared; the
        // accepted null row is.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.raw;
        }
    }
}

// The tolerance covers 1.00001 against 1 but not 1.01, and it reaches into arrays element by
// element, provided the lengths match. It also applies to <=, so 2.000001 passes as equal to 2.
// Types are not converted: neither "1" nor true equals 1.
TEST(ScenarioCompare, NumbersWithToleranceEverythingElseExactly) {
    struct Case {
        json actual;
        const char* op;
        json expected;
        bool result;
    } cases[] = {
        {1.00001, "==", 1, true},
        {1.01, "==", 1, false},
        {json::array({0.0, 1.000001, 0.0}), "==", json::array({0, 1, 0}), true},
        {json::array({0.0, 1.0}), "==", json::array({0, 1, 0}), false},
        {json{{"name", "Hero"}, {"active", true}}, "==", json{{"active", true}, {"name", "Hero"}}, true},
        {json{{"name", "Hero"}}, "==", json{{"name", "Hero"}, {"active", true}}, false},
        {1000000000, "==", 1000000001, false},  // whole numbers compare exactly
        {"1", "==", 1, false},
        {true, "==", 1, false},
        {nullptr, "==", nullptr, true},
        {"Menu", "!=", "Menu ", true},
        {1, "<", 2, true},
        {2.000001, "<", 2, false},
        {2.000001, "<=", 2, true},
        {3, ">", 2.5, true},
        {2, ">=", 2, true},
        {"abc", "<", "abd", true},
    };
    for (auto& c : cases) {
        // Starting from the opposite of the expected answer makes a Compare that never writes its
        // result fail.
        bool result = !c.result;
        std::string why;
        ASSERT_TRUE(ScenarioRunner::Compare(c.actual, c.op, c.expected, result, why)) << why;
        EXPECT_EQ(result, c.result) << c.actual.dump() << " " << c.op << " " << c.expected.dump();
    }
}

// The return value says whether the operands can be ordered at all, separately from the result. A
// bool is refused even against a number.
TEST(ScenarioCompare, OrderingNeedsNumbersOrStrings) {
    bool result = false;
    std::string why;
    EXPECT_FALSE(ScenarioRunner::Compare(json::array({1}), "<", json::array({2}), result, why));
    EXPECT_NE(why.find("cannot order"), std::string::npos) << why;
    EXPECT_FALSE(ScenarioRunner::Compare(true, ">", 0, result, why));
}

// A float widened to double would print its extra digits, 0.1f as 0.10000000149011612, so Tidy
// swaps in the double with the short decimal form, also inside arrays and objects. Negative zero
// loses its sign.
TEST(ScenarioPrint, FloatsPrintInTheirShortestForm) {
    EXPECT_EQ(ScenarioRunner::Tidy(json(0.1f)).dump(), "0.1");
    EXPECT_EQ(ScenarioRunner::Tidy(json::array({1.0f, -0.0f, 2.5f})).dump(), "[1.0,0.0,2.5]");
    EXPECT_EQ(ScenarioRunner::Tidy(json{{"a", 0.3f}}).dump(), R"({"a":0.3})");
    // A double that is not a float keeps its digits.
    EXPECT_EQ(ScenarioRunner::Tidy(json(0.1)).dump(), "0.1");
    // Going through float would change this value to about 0.33333334, so the doubles are compared
    // exactly instead of as text.
    EXPECT_EQ(ScenarioRunner::Tidy(json(1.0 / 3.0)).get<double>(), 1.0 / 3.0);
    EXPECT_EQ(ScenarioRunner::Tidy(json(7)).dump(), "7");
}
