#pragma once
// The rating prompt after won deals: the star dialog (RateScene) opens at rising numbers
// of won deals ("rate_config.csv": one threshold a line, in its second cell) and never
// again once the player has given five stars. Five stars lead to the store page, fewer to
// the feedback form (RateFeedbackScene). Every rating given is one row of the cloud table
// "Dovrin"; a row the server did not take is kept as a JSON line in "rating_rows.jsonl" in
// the data folder (not sent again). The prompt's state is two preference keys, saved at
// once. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RateScene;

class MyRateHelper {
public:
    static constexpr std::string_view kTable = "rate_config.csv";
    static constexpr std::string_view kRateTemplate = "rate_scene.prefab";
    static constexpr std::string_view kFeedbackTemplate = "rate_feedback_scene.prefab";
    static constexpr const char* kNumberKey = "rate_application_number";
    static constexpr const char* kVersionKey = "rate_application_version";
    static constexpr const char* kTableName = "Dovrin";
    static constexpr const char* kRowsFile = "rating_rows.jsonl";

    // The win thresholds, read from the table on first use (empty without it: no prompt).
    static const std::vector<int>& RatePlayNumbers();
    static std::vector<int> ParseThresholds(std::string_view text);

    // The hub's popup item: opens the star dialog when due; true when it opened it.
    static bool RateApplication();
    // Opens the star dialog as a popup (null, with an error line, when its template or its
    // star row is missing); StartRate is the caller's.
    static RateScene* OpenRateScene();

    // One rating row, uploaded without callback (kept in the file when not taken).
    static void RateReport(int star_number, const std::vector<int>& number_sumbit_complexs,
                           const std::string& content);
    static std::string RateRow(int star_number, const std::vector<int>& number_sumbit_complexs,
                               const std::string& content);

    // The expression sprite for a number of stars (empty outside 1..5).
    static std::string_view ExpressionSprite(int star_number);

    // Forgets the table (tests standing for a new process).
    static void ResetForTests();

private:
    static inline std::optional<std::vector<int>> rate_play_numbers_;
};
