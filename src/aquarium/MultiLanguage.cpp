/*
 * Picks one text from a short list of language and text pairs by linear search, with fallbacks
 * when the language is absent.
 */
#include "aquarium/MultiLanguage.hpp"

namespace {

const std::string* Find(const LanguageTexts& texts, std::string_view language) {
    for (const auto& [name, text] : texts) {
        if (name == language) return &text;
    }
    return nullptr;
}

}  // namespace

std::string MultiLanguage::Pick(const LanguageTexts& texts) {
    return Pick(texts, CurrentLanguage());
}

std::string MultiLanguage::Pick(const LanguageTexts& texts, std::string_view language) {
    // A text that is found is returned even if it is empty; only a missing name leads to the next
    // choice.
    if (const std::string* text = Find(texts, language)) return *text;
    if (const std::string* text = Find(texts, "英语")) return *text;
    return texts.empty() ? std::string() : texts.front().second;
}

bool MultiLanguage::Add(LanguageTexts& texts, std::string_view language, std::string_view text) {
    if (Find(texts, language)) return false;
    texts.emplace_back(std::string(language), std::string(text));
    return true;
}

std::string MultiLanguage::CurrentLanguage() {
    // Calling an unset std::function throws, hence the test.
    return language_source_ ? language_source_() : std::string();
}

void MultiLanguage::SetLanguageSource(std::function<std::string()> source) {
    language_source_ = std::move(source);
}
