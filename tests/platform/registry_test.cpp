// The registry file and the registrar: what scripts write and remove, malformed scripts and corrupt
// files refused without a change, and concurrent changes from two processes.
#include "common/temporary_directory.h"
#include "platform/registrar.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Norvane::testing::ReadText;
using Norvane::testing::TemporaryDirectory;

// Runs one script through a fresh registrar, with MODULE mapped to a fixed path, over a copy of
// start, and returns the resulting tree.
RegistryKey Registered(const std::string& script, const RegistryKey& start = {}) {
    CRegistrar registrar;
    registrar.AddReplacement("MODULE", "/opt/lib/libx.so");
    RegistryKey root = start;
    registrar.Register(root, {script});
    return root;
}

// root is taken by value, so the caller's tree is not changed.
RegistryKey Unregistered(const std::string& script, RegistryKey root) {
    CRegistrar registrar;
    registrar.AddReplacement("MODULE", "/opt/lib/libx.so");
    registrar.Unregister(root, {script});
    return root;
}

// The script covers a ProgID key with its CLSID subkey, NoRemove on CLSID and ForceRemove on the
// class key. It also uses a doubled quote that yields one quote, the %MODULE% replacement, and %%
// that yields a literal percent sign.
constexpr const char* kClassScript = R"(
HKCR
{
    X.Thing = s 'Thing Class'
    {
        CLSID = s '{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}'
    }
    NoRemove CLSID
    {
        ForceRemove {D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1} = s 'It''s a thing'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Free'
            }
            val AppID = s '100%%'
        }
    }
}
)";

// Registration writes the keys with their default and named values, replacements and quotes resolved;
// ForceRemove replaces a stale class key whole and leaves its neighbours.
TEST(RegistrarTest, RegisteringWritesKeysDefaultAndNamedValuesWithReplacements) {
    const std::string clsid = "CLSID\\{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}";
    RegistryKey start;
    // A Stale subkey under the class key, which ForceRemove must delete, and an Other sibling
    // under CLSID that it must leave.
    start.subkeys["CLSID"].subkeys["{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}"].subkeys["Stale"].values[""] =
        "old";
    start.subkeys["CLSID"].subkeys["Other"].values[""] = "kept";
    const RegistryKey root = Registered(kClassScript, start);
    EXPECT_EQ(*root.Value("X.Thing"), "Thing Class");
    // The lowercase path still finds the key, so lookups ignore case.
    EXPECT_EQ(*root.Value("x.thing\\clsid"), "{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}");
    EXPECT_EQ(*root.Value(clsid), "It's a thing");
    EXPECT_EQ(*root.Value(clsid, "AppID"), "100%");
    EXPECT_EQ(*root.Value(clsid + "\\InprocServer32"), "/opt/lib/libx.so");
    EXPECT_EQ(*root.Value(clsid + "\\InprocServer32", "ThreadingModel"), "Free");
    EXPECT_EQ(root.Find(clsid + "\\Stale"), nullptr);
    EXPECT_EQ(*root.Value("CLSID\\Other"), "kept");
}

// NoRemove keeps CLSID, ForceRemove takes the class key whole, and the ProgID key goes once its only
// subkey has gone; keys the script does not name stay. A key that keeps subkeys of others stays but loses
// its named values.
TEST(RegistrarTest, UnregisteringRemovesWhatTheScriptOwnsAndKeepsWhatOthersHold) {
    RegistryKey start;
    start.subkeys["CLSID"].subkeys["Other"].values[""] = "kept";
    start.subkeys["Unrelated"].values[""] = "kept";
    // Registering and then unregistering over start gives back start exactly: CLSID stays because
    // of NoRemove and Other, and Unrelated is untouched.
    EXPECT_EQ(Unregistered(kClassScript, Registered(kClassScript, start)), start);

    // Starting from an empty tree, CLSID survives as an empty key because of NoRemove, and it is
    // the only key left.
    const RegistryKey alone = Unregistered(kClassScript, Registered(kClassScript));
    ASSERT_NE(alone.Find("CLSID"), nullptr);
    EXPECT_TRUE(alone.Find("CLSID")->subkeys.empty());
    EXPECT_EQ(alone.subkeys.size(), 1u);

    // Mine is a named value of Shared and Own is its subkey. Foreign is then added under Shared,
    // so unregistering must drop Mine and Own but keep Shared for Foreign.
    const std::string script = "HKCR { Shared { val Mine = s 'x' Own = s 'y' } }";
    RegistryKey shared = Registered(script);
    shared.subkeys["Shared"].subkeys["Foreign"].values[""] = "z";
    shared = Unregistered(script, shared);
    ASSERT_NE(shared.Find("Shared"), nullptr);
    EXPECT_EQ(shared.Value("Shared", "Mine"), nullptr);
    EXPECT_EQ(shared.Find("Shared\\Own"), nullptr);
    EXPECT_NE(shared.Find("Shared\\Foreign"), nullptr);
}

// script is the text to register; message is the exact text the RegistryError must carry.
struct MalformedScript {
    const char* script;
    const char* message;
};

class MalformedScriptTest : public ::testing::TestWithParam<MalformedScript> {};

TEST_P(MalformedScriptTest, IsRefusedWithItsLineAndChangesNothing) {
    RegistryKey root;
    root.subkeys["Before"].values[""] = "kept";
    const RegistryKey before = root;
    CRegistrar registrar;
    registrar.AddReplacement("MODULE", "m");
    try {
        // A good script first: nothing of it may land either.
        registrar.Register(root, {"HKCR { Good = s 'g' }", GetParam().script});
        ADD_FAILURE() << "accepted";
    } catch (const RegistryError& error) {
        EXPECT_EQ(error.what(), std::string(GetParam().message));
        // Every malformed script reports E_FAIL as its code.
        EXPECT_EQ(error.Error(), E_FAIL);
    }
    // Neither the good script nor anything of the bad one reached root.
    EXPECT_EQ(root, before);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, MalformedScriptTest,
    ::testing::Values(
        MalformedScript{"HKLM { }", "registry script, line 1: expected HKCR, found 'HKLM'"},
        MalformedScript{"HKCR\n{\n  Key = 'text'\n}",
                        "registry script, line 3: expected the string type 's', found 'text'"},
        MalformedScript{"HKCR { Key = d '1' }",
                        "registry script, line 1: expected the string type 's', found 'd'"},
        MalformedScript{"HKCR { Key = s 'open }",
                        "registry script, line 1: unterminated quoted text, found the end of the script"},
        MalformedScript{"HKCR { Key { val = s 'x' } }",
                        "registry script, line 1: expected a name, found '='"},
        MalformedScript{"HKCR { Key", "registry script, line 1: expected '}', found the end of the script"},
        MalformedScript{"HKCR { val X = s 'x' }",
                        "registry script, line 1: a named value needs a key to belong to"},
        MalformedScript{"HKCR { 'a\\b' }",
                        "registry script, line 1: a key name must be neither empty nor hold a backslash"},
        MalformedScript{"HKCR { K = s '%NOPE%' }", "registry script, line 1: unknown replacement %NOPE%"},
        MalformedScript{"HKCR { K = s '50%' }",
                        "registry script, line 1: unterminated replacement in '50%'"}));

// Members initialise in declaration order: directory exists before file uses its path, and file
// exists before store is built from it.
class RegistryStoreTest : public ::testing::Test {
  protected:
    TemporaryDirectory directory;
    // The sub directory does not exist yet, so the tests see whether a change creates it.
    fs::path file = fs::path(directory.path) / "sub" / "registry.json";
    RegistryStore store{file};
};

TEST_F(RegistryStoreTest, AMissingFileIsAnEmptyRegistryAndAChangeCreatesItWithItsDirectory) {
    EXPECT_EQ(store.Load(), RegistryKey{});
    store.Update([](RegistryKey& root) { root.subkeys["A"].values["v"] = "1"; });
    // A new store reads the file from disk, and "a" and "V" find A and v, so the lookup ignores
    // case.
    EXPECT_EQ(*RegistryStore(file).Load().Value("a", "V"), "1");
    // The written file is not writable by others.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(RegistryStoreTest, AChangeThatThrowsWritesNothing) {
    // The first change creates the file, so there is text to compare after the failed change.
    store.Update([](RegistryKey& root) { root.subkeys["A"]; });
    const std::string before = ReadText(file);
    EXPECT_THROW(store.Update([](RegistryKey& root) {
        root.subkeys["B"];
        throw RegistryError(E_FAIL, "no");
    }),
                 RegistryError);
    EXPECT_EQ(ReadText(file), before);
}

TEST_F(RegistryStoreTest, ASymbolicLinkIsFollowedAndStays) {
    fs::create_directories(file.parent_path());
    const fs::path target = fs::path(directory.path) / "target.json";
    // file becomes a link to target, which does not exist yet.
    fs::create_symlink(target, file);
    store.Update([](RegistryKey& root) { root.subkeys["A"]; });
    // The change went through the link into target, and the link itself was not replaced by a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_NE(RegistryStore(target).Load().Find("A"), nullptr);
}

TEST_F(RegistryStoreTest, WhatIsNotARegularFileIsNeverReplaced) {
    fs::create_directories(file.parent_path());
    // A FIFO stands where the file should be; Update throws and leaves the FIFO in place.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_THROW(store.Update([](RegistryKey&) {}), RegistryError);
    EXPECT_TRUE(fs::is_fifo(file));
}

// name becomes the test name, text is written as the file, and detail must appear in the error
// message.
struct CorruptFile {
    const char* name;
    std::string text;
    const char* detail;
};

class CorruptFileTest : public RegistryStoreTest, public ::testing::WithParamInterface<CorruptFile> {};

TEST_P(CorruptFileTest, IsRefusedWithAClearErrorAndLeftAsItIs) {
    fs::create_directories(file.parent_path());
    directory.Write("sub/registry.json", GetParam().text);
    // Both Load and Update must refuse the file, each with REGDB_E_CORRUPT and the file's path in
    // the message.
    for (const bool change : {false, true}) {
        try {
            if (change)
                store.Update([](RegistryKey& root) { root.subkeys["New"]; });
            else
                store.Load();
            ADD_FAILURE() << "accepted";
        } catch (const RegistryError& error) {
            EXPECT_EQ(error.Error(), REGDB_E_CORRUPT);
            EXPECT_NE(std::string(error.what()).find("registry file " + file.string() + " is corrupt ("),
                      std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(GetParam().detail), std::string::npos) << error.what();
        }
    }
    // The refused Update wrote nothing, so the file still holds exactly the given text.
    EXPECT_EQ(ReadText(file), GetParam().text);
}

// Builds keys+1 key objects chained through subkeys named k, counting root. Nested(0) is a root
// with no subkeys; Nested(63) gives 64 key objects, which is accepted, and Nested(65) gives 66,
// which is refused.
std::string Nested(int keys) {
    std::string text = R"({"beamweaver-registry": 1, "root": )";
    for (int i = 0; i < keys; ++i)
        text += R"({"values": {}, "keys": {"k": )";
    text += R"({"values": {}, "keys": {}})";
    for (int i = 0; i < keys; ++i)
        text += "}}";
    return text + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptFileTest,
    ::testing::Values(
        CorruptFile{"Truncated", R"({"beamweaver-registry": 1, "root": {"values")", "parse error"},
        CorruptFile{"OtherDocument", R"({"name": "x"})", "not a Beamweaver registry of version 1"},
        CorruptFile{"LaterVersion", R"({"beamweaver-registry": 2, "root": {"values": {}, "keys": {}}})",
                    "not a Beamweaver registry of version 1"},
        CorruptFile{"NumberValue", R"({"beamweaver-registry": 1, "root": {"values": {"a": 1}, "keys": {}}})",
                    "value \"a\" is not a string"},
        CorruptFile{"KeyWithoutValues", R"({"beamweaver-registry": 1, "root": {"keys": {}}})",
                    "a key is not an object"},
        CorruptFile{
            "KeysOnlyCaseApart",
            R"({"beamweaver-registry": 1, "root": {"values": {}, "keys": {"A": {"values": {}, "keys": {}},
                       "a": {"values": {}, "keys": {}}}}})",
            "key \"a\" is given twice"},
        CorruptFile{"TooDeep", Nested(65), "nested deeper than 64 levels"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RegistryStoreTest, SixtyFourNestedKeysAreARegistry) {
    fs::create_directories(file.parent_path());
    directory.Write("sub/registry.json", Nested(63));
    EXPECT_NO_THROW(store.Load());
}

// Two processes each add their own keys one change at a time; a lost update would drop some.
TEST_F(RegistryStoreTest, ConcurrentChangesFromTwoProcessesAreAllKept) {
    constexpr int kChanges = 40;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        // Each child inherits the store and its path.
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        // The child makes forty separate changes and then calls _exit, so it neither returns into
        // the test nor runs exit handlers inherited from the parent.
        if (children[child] == 0) {
            for (int i = 0; i < kChanges; ++i)
                store.Update([&](RegistryKey& root) {
                    root.subkeys["P" + std::to_string(child)].subkeys[std::to_string(i)].values[""] = "x";
                });
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that failed or crashed would make the counts below meaningless, so its clean
        // exit is checked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const RegistryKey root = store.Load();
    for (const char* owner : {"P0", "P1"}) {
        ASSERT_NE(root.Find(owner), nullptr);
        // Each process wrote forty keys named 0 to 39 under its own owner key.
        EXPECT_EQ(root.Find(owner)->subkeys.size(), std::size_t{kChanges});
    }
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 2);
}

} // namespace
