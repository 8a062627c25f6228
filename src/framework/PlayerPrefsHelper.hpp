#pragma once
// The game's way into the preference store: every value is kept as Base64 of its UTF-8
// text, and each key is locked for the whole read or write (different keys don't wait
// for each other). Reads mx::PreferenceStore::Current(); without one it behaves as an
// empty store that forgets what is set, after one error line.

#include <string>

class PlayerPrefsHelper {
public:
    // The decoded value; the empty text when absent or not decodable.
    static std::string GetString(const std::string& key);
    // Stores TOBase64(vaule) under key (in memory until the store's next Save).
    static void SetString(const std::string& key, const std::string& vaule);

    // A read that tells "nothing stored" apart from "stored but not decodable", so a
    // caller about to overwrite an undecodable value can keep it aside first.
    struct Read {
        std::string value;         // decoded text (empty when absent or undecodable)
        bool undecodable = false;  // a stored text that did not decode, or a value of another kind
        std::string stored;        // the stored bytes as they are, when undecodable
    };
    static Read ReadString(const std::string& key);
};
