/*
 * Turns registry scripts into a tree of ScriptKey records and applies that tree to an in-memory
 * RegistryKey tree. ScriptParser reads one token ahead: Advance fills current_, and the recursive
 * ParseBody and ParseKey consume tokens, expanding %NAME% replacements as each name or string is
 * read. RegisterKey and UnregisterKey then walk the parsed keys, matching each one to the subkey
 * of the same name.
 */
#include "platform/registrar.h"

#include "platform/registry_store.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace {

// Default keys are removed on unregister only once no subkeys remain. NoRemove keys are never
// removed. ForceRemove keys are replaced whole on register and deleted whole on unregister.
enum class Removal { Default, NoRemove, ForceRemove };

struct ScriptValue {
    std::string name;
    std::string text;
};

struct ScriptKey {
    std::string name;
    Removal removal = Removal::Default;
    // Empty when the key has no '= s ...' part, which leaves any existing default value as it is;
    // an explicit '' sets the default to an empty string.
    std::optional<std::string> defaultValue;
    std::vector<ScriptValue> values;
    std::vector<ScriptKey> subkeys;
};

// The body directly under HKCR is depth 1. ParseBody refuses anything deeper, which also bounds
// its recursion.
constexpr int kMaxScriptDepth = 32;

struct Token {
    enum Kind { Word, Quoted, Symbol, End } kind;
    std::string text;
    // For quoted text, the braced initialiser runs ReadQuoted before it reads line_, so a quote
    // that spans lines reports its last line.
    int line;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && !RegistryNameLess{}(a, b) && !RegistryNameLess{}(b, a);
}

class ScriptParser {
  public:
    ScriptParser(std::string_view text, const std::map<std::string, std::string>& replacements)
        : text_(text), replacements_(replacements) {
        // Primes current_ with the first token. The text and the replacements are held by
        // reference and must outlive the parser.
        Advance();
    }

    // A script may hold several HKCR blocks, and all their keys land in one list. An empty or
    // all-whitespace script yields no keys.
    std::vector<ScriptKey> ParseScript() {
        std::vector<ScriptKey> keys;
        while (current_.kind != Token::End) {
            if (current_.kind != Token::Word || !(EqualsIgnoringCase(current_.text, "HKCR") ||
                                                  EqualsIgnoringCase(current_.text, "HKEY_CLASSES_ROOT")))
                FailAt("expected HKCR");
            Advance();
            Expect("{");
            ParseBody(keys, 1, false);
        }
        return keys;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw RegistryError(E_FAIL, "registry script, line " + std::to_string(current_.line) + ": " + what);
    }

    // The fault, with the token where the parser stopped.
    [[noreturn]] void FailAt(const std::string& what) const {
        const std::string seen =
            current_.kind == Token::End ? "the end of the script" : "'" + current_.text + "'";
        Fail(what + ", found " + seen);
    }

    bool At(std::string_view symbol) const {
        return current_.kind == Token::Symbol && current_.text == symbol;
    }

    void Expect(std::string_view symbol) {
        if (!At(symbol))
            FailAt("expected '" + std::string(symbol) + "'");
        Advance();
    }

    // Keys (and, below the root, named values) up to the closing brace, which it consumes.
    void ParseBody(std::vector<ScriptKey>& keys, int depth, bool valuesAllowed, ScriptKey* owner = nullptr) {
        if (depth > kMaxScriptDepth)
            Fail("keys nested deeper than 32 levels");
        while (!At("}")) {
            if (current_.kind == Token::End)
                FailAt("expected '}'");
            if (current_.kind == Token::Word && EqualsIgnoringCase(current_.text, "val")) {
                if (!valuesAllowed)
                    Fail("a named value needs a key to belong to");
                Advance();
                ScriptValue value{ParseName(), {}};
                Expect("=");
                value.text = ParseString();
                // owner is never null here, because valuesAllowed is true only in the call from
                // ParseKey, which passes its own key.
                owner->values.push_back(std::move(value));
                continue;
            }
            keys.push_back(ParseKey(depth));
        }
        Advance();
    }

    ScriptKey ParseKey(int depth) {
        ScriptKey key;
        // The removal flags count only as bare words before the name, so a quoted 'NoRemove' names
        // a key.
        if (current_.kind == Token::Word && EqualsIgnoringCase(current_.text, "NoRemove")) {
            key.removal = Removal::NoRemove;
            Advance();
        } else if (current_.kind == Token::Word && EqualsIgnoringCase(current_.text, "ForceRemove")) {
            key.removal = Removal::ForceRemove;
            Advance();
        }
        key.name = ParseName();
        // Checked after replacement, so a replacement that yields empty text or a backslash is
        // refused as well.
        if (key.name.empty() || key.name.find('\\') != std::string::npos)
            Fail("a key name must be neither empty nor hold a backslash");
        // The default value and the braced body are both optional; a key with neither is still
        // created on register.
        if (At("=")) {
            Advance();
            key.defaultValue = ParseString();
        }
        if (At("{")) {
            Advance();
            ParseBody(key.subkeys, depth + 1, true, &key);
        }
        return key;
    }

    std::string ParseName() {
        if (current_.kind != Token::Word && current_.kind != Token::Quoted)
            FailAt("expected a name");
        std::string name = Replace(current_.text);
        Advance();
        return name;
    }

    // "s 'text'": string values are the only kind a script writes here.
    std::string ParseString() {
        if (current_.kind != Token::Word || !EqualsIgnoringCase(current_.text, "s"))
            FailAt("expected the string type 's'");
        Advance();
        if (current_.kind != Token::Quoted)
            FailAt("expected a quoted string");
        std::string text = Replace(current_.text);
        Advance();
        return text;
    }

    std::string Replace(const std::string& text) const {
        std::string result;
        // Example: with MODULE mapped to x.dll, 'p%MODULE%q' becomes 'px.dllq' and '100%%' becomes
        // '100%'. Replaced text is not rescanned, so a % inside a replacement is copied as it
        // stands.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                result += text[i];
                continue;
            }
            const std::size_t close = text.find('%', i + 1);
            if (close == std::string::npos)
                Fail("unterminated replacement in '" + text + "'");
            const std::string name = text.substr(i + 1, close - i - 1);
            if (name.empty()) {
                result += '%';
            } else {
                const auto found = replacements_.find(name);
                if (found == replacements_.end())
                    Fail("unknown replacement %" + name + "%");
                result += found->second;
            }
            i = close;
        }
        return result;
    }

    void Advance() {
        while (position_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[position_]))) {
            if (text_[position_] == '\n')
                ++line_;
            ++position_;
        }
        current_.line = line_;
        if (position_ == text_.size()) {
            current_ = {Token::End, "", line_};
            return;
        }
        const char c = text_[position_];
        // A brace is a symbol only when followed by white space, '}' or the end. So '{ }' and '{}'
        // open an empty body, while '{ABC}' starts a word.
        if (c == '}' || c == '=' || (c == '{' && IsLoneBrace())) {
            current_ = {Token::Symbol, std::string(1, c), line_};
            ++position_;
            return;
        }
        if (c == '\'') {
            current_ = {Token::Quoted, ReadQuoted(), line_};
            return;
        }
        current_ = {Token::Word, ReadWord(), line_};
    }

    // A bare word. One that opens with a brace other than alone is a class identifier, "{D62B…}", which
    // runs to its closing brace; any other word ends at white space, a brace, '=' or a quote.
    std::string ReadWord() {
        const std::size_t start = position_;
        if (text_[start] == '{') {
            const std::size_t close = text_.find('}', start);
            // Without a closing brace, the word runs to the end of the text.
            position_ = close == std::string_view::npos ? text_.size() : close + 1;
            return std::string(text_.substr(start, position_ - start));
        }
        // Advance and the branch above already handle white space, braces, '=' and quotes, so the
        // word is never empty. For example, 'Name=s' splits into 'Name', '=' and 's'.
        while (position_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[position_])) &&
               std::string_view("{}='").find(text_[position_]) == std::string_view::npos)
            ++position_;
        return std::string(text_.substr(start, position_ - start));
    }

    bool IsLoneBrace() const {
        return position_ + 1 == text_.size() ||
               std::isspace(static_cast<unsigned char>(text_[position_ + 1])) || text_[position_ + 1] == '}';
    }

    std::string ReadQuoted() {
        std::string text;
        ++position_;
        for (;;) {
            if (position_ == text_.size()) {
                // Turning current_ into End makes FailAt report the end of the script.
                current_ = {Token::End, "", line_};
                FailAt("unterminated quoted text");
            }
            const char c = text_[position_++];
            if (c == '\n')
                ++line_;
            if (c != '\'') {
                text += c;
                continue;
            }
            // A doubled quote stands for one, so 'it''s' reads as it's.
            if (position_ < text_.size() && text_[position_] == '\'') {
                text += '\'';
                ++position_;
                continue;
            }
            return text;
        }
    }

    std::string_view text_;
    const std::map<std::string, std::string>& replacements_;
    std::size_t position_ = 0;
    int line_ = 1;
    Token current_{Token::End, "", 1};
};

// ForceRemove erases any existing subtree first. operator[] then creates the key or reuses the
// existing one, and later values overwrite earlier ones of the same name.
void RegisterKey(RegistryKey& parent, const ScriptKey& key) {
    if (key.removal == Removal::ForceRemove)
        parent.subkeys.erase(key.name);
    RegistryKey& target = parent.subkeys[key.name];
    if (key.defaultValue)
        target.values[""] = *key.defaultValue;
    for (const ScriptValue& value : key.values)
        target.values[value.name] = value.text;
    for (const ScriptKey& subkey : key.subkeys)
        RegisterKey(target, subkey);
}

// Subkeys are handled before this key, so children emptied by the script are already gone when
// target.subkeys is checked. Once no subkeys remain, the key is dropped together with its default
// value and any values the script did not list.
void UnregisterKey(RegistryKey& parent, const ScriptKey& key) {
    const auto found = parent.subkeys.find(key.name);
    if (found == parent.subkeys.end())
        return;
    if (key.removal == Removal::ForceRemove) {
        parent.subkeys.erase(found);
        return;
    }
    RegistryKey& target = found->second;
    for (const ScriptKey& subkey : key.subkeys)
        UnregisterKey(target, subkey);
    // A NoRemove key keeps its own values as well as itself; only its subkeys are worked through.
    if (key.removal == Removal::NoRemove)
        return;
    for (const ScriptValue& value : key.values)
        target.values.erase(value.name);
    if (target.subkeys.empty())
        parent.subkeys.erase(found);
}

std::vector<std::vector<ScriptKey>> ParseAll(const std::vector<std::string>& scripts,
                                             const std::map<std::string, std::string>& replacements) {
    std::vector<std::vector<ScriptKey>> parsed;
    // Every script is parsed before any is applied, so a throw from any of them leaves the
    // caller's root untouched.
    for (const std::string& script : scripts)
        parsed.push_back(ScriptParser(script, replacements).ParseScript());
    return parsed;
}

} // namespace

void CRegistrar::Register(RegistryKey& root, const std::vector<std::string>& scripts) const {
    for (const auto& keys : ParseAll(scripts, replacements_))
        for (const ScriptKey& key : keys)
            RegisterKey(root, key);
}

void CRegistrar::Unregister(RegistryKey& root, const std::vector<std::string>& scripts) const {
    for (const auto& keys : ParseAll(scripts, replacements_))
        for (const ScriptKey& key : keys)
            UnregisterKey(root, key);
}
