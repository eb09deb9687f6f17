// The library as an in-process server, seen from a process that never linked it: registration into the
// registry file through its entry points, creation by class identifier and ProgID through that file,
// unloading, and the example client in a process of its own.
#include "registered_server.h"

#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>
#include <beamweaver/shapes.h>

#include <cstdio>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

using Norvane::testing::CallEntryPoint;
using Norvane::testing::EntryPoint;
using Norvane::testing::ReadText;

// The application and type-library identifiers that registration is expected to write, compared as
// registry text.
const std::string kAppId = "{745A6523-60C5-4CA7-A018-DBAECF67D6D3}";
const std::string kLibId = "{D33D7AE2-7096-4E73-BE1D-736BB2816AA2}";

// canonical resolves relative parts and symbolic links, so the comparison holds however
// BW_MODULE_PATH is spelled; it throws if the module file does not exist.
std::string ModulePath() {
    return fs::canonical(BW_MODULE_PATH).string();
}

using ServerTest = Norvane::testing::RegisteredServerTest;

// The registered classes: every key under CLSID that names this module.
std::vector<std::pair<std::string, const RegistryKey*>> RegisteredClasses(const RegistryKey& root) {
    // The pointers refer into root's subkeys, so the result is usable only while root lives
    // unchanged; without a CLSID key it is empty.
    std::vector<std::pair<std::string, const RegistryKey*>> classes;
    if (const RegistryKey* clsid = root.Find("CLSID"))
        for (const auto& [name, key] : clsid->subkeys)
            classes.emplace_back(name, &key);
    return classes;
}

TEST_F(ServerTest, RegistrationWritesTheApplicationTheTypeLibraryAndEveryKeyOfEveryClass) {
    Register();
    const RegistryKey root = Root();
    EXPECT_EQ(*root.Value("AppID\\" + kAppId), "Beamweaver");
    EXPECT_EQ(*root.Value("AppID\\Beamweaver.DLL", "AppID"), kAppId);
    EXPECT_EQ(*root.Value("TypeLib\\" + kLibId + "\\1.0"), "BeamweaverLib");
    EXPECT_EQ(*root.Value("TypeLib\\" + kLibId + "\\1.0\\0\\linux64"), ModulePath());

    // The only classes expected to register the threading model Both; every other class must
    // register Free.
    const std::set<std::string> both = {"PatternSpotList", "PatternSpotList2", "PatternSpotListItem"};
    std::set<std::string> names;
    for (const auto& [clsid, key] : RegisteredClasses(root)) {
        SCOPED_TRACE(clsid);
        // at throws if a class key has no default value, which fails the test instead of reading a
        // missing entry.
        const std::string description = key->values.at("");
        // Guards the subtraction below: a description of six characters or fewer would leave no
        // name, or make the length wrap around.
        ASSERT_GT(description.size(), 6u);
        // Drops the six characters of " Class", e.g. "PatternLine Class" (17) gives "PatternLine"
        // (11); the next check confirms the suffix really was " Class".
        const std::string name = description.substr(0, description.size() - 6);
        EXPECT_EQ(description, name + " Class");
        names.insert(name);
        const std::string progId = "Beamweaver." + name;
        EXPECT_EQ(*key->Value("ProgID"), progId + ".1");
        EXPECT_EQ(*key->Value("VersionIndependentProgID"), progId);
        EXPECT_EQ(*key->Value("InprocServer32"), ModulePath());
        EXPECT_EQ(*key->Value("InprocServer32", "ThreadingModel"), both.count(name) ? "Both" : "Free");
        EXPECT_EQ(*key->Value("", "AppID"), kAppId);
        EXPECT_EQ(*key->Value("TypeLib"), kLibId);
        // Both ProgIDs, the version-independent one and the one ending in ".1", must carry the
        // description and lead back to this same class identifier.
        EXPECT_EQ(*root.Value(progId), description);
        EXPECT_EQ(*root.Value(progId + "\\CLSID"), clsid);
        EXPECT_EQ(*root.Value(progId + "\\CurVer"), progId + ".1");
        EXPECT_EQ(*root.Value(progId + ".1"), description);
        EXPECT_EQ(*root.Value(progId + ".1\\CLSID"), clsid);
    }
    // Pins one class identifier to a literal, so a registry that is only consistent with itself
    // cannot pass on its own.
    EXPECT_EQ(*root.Value("Beamweaver.PatternSpotList.1\\CLSID"), "{ED9518F1-113F-426E-9332-AFD1D099489A}");
    // Classes that must appear among the names gathered above, each exactly once.
    for (const char* name :
         {"PatternLine", "PatternRectangle", "PatternFactory", "PatternSpotList2", "SqtRaster"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

// Registering twice leaves the same registry; unregistering removes the class keys and keeps the shared
// AppID, CLSID and TypeLib keys.
TEST_F(ServerTest, RegisteringTwiceChangesNothingAndUnregistrationKeepsOnlyTheSharedKeys) {
    Register();
    // The file text is compared byte for byte, so registering again must rewrite the same content
    // in the same order.
    const std::string once = ReadText(registry);
    Register();
    EXPECT_EQ(ReadText(registry), once);
    ASSERT_EQ(CallEntryPoint("DllUnregisterServer"), S_OK);
    // The expected tree is the three shared keys, empty, with no values and nothing else.
    RegistryKey expected;
    expected.subkeys["AppID"];
    expected.subkeys["CLSID"];
    expected.subkeys["TypeLib"];
    EXPECT_EQ(Root(), expected);
}

TEST_F(ServerTest, ACorruptRegistryFileIsRefusedByRegistrationAndCreationAndLeftAsItIs) {
    { std::ofstream(registry) << "{\"beamweaver-registry\": 1, \"root\": "; }
    const std::string before = ReadText(registry);
    // The truncated file is refused instead of being overwritten with a fresh registry.
    EXPECT_EQ(CallEntryPoint("DllRegisterServer"), REGDB_E_CORRUPT);
    CComPtr<IUnknown> line;
    // Creation reads the same file and fails with the same code before any module is loaded.
    EXPECT_EQ(CoCreateInstance(CLSID_PatternLine, nullptr, CLSCTX_ALL, IUnknown::iid,
                               reinterpret_cast<void**>(&line)),
              REGDB_E_CORRUPT);
    // Neither refusal may rewrite the file.
    EXPECT_EQ(ReadText(registry), before);
}

TEST_F(ServerTest, AClassIsCreatedByIdentifierAndByEitherProgIdThroughTheRegistry) {
    Register();
    for (const char16_t* progId : {u"Beamweaver.PatternLine", u"Beamweaver.PatternLine.1"}) {
        CLSID clsid{};
        // Both the version-independent and the versioned ProgID resolve to the same class
        // identifier.
        EXPECT_EQ(CLSIDFromProgID(CComBSTR(std::u16string_view(progId)), &clsid), S_OK);
        EXPECT_EQ(clsid, CLSID_PatternLine);
    }
    CComPtr<IPatternLine> line;
    ASSERT_EQ(CoCreateInstance(CLSID_PatternLine, nullptr, CLSCTX_ALL, IPatternLine::iid,
                               reinterpret_cast<void**>(&line)),
              S_OK);
    CComPtr<IScanDefinition> definition;
    EXPECT_EQ(line->Render(&definition), S_OK);
    CLSID unknown{};
    // An unknown ProgID is reported as a bad class string, not as an unregistered class.
    EXPECT_EQ(CLSIDFromProgID(CComBSTR(u"Beamweaver.NoSuchClass"), &unknown), CO_E_CLASSSTRING);
}

// A process that never linked the library creates every class it registers, and every pattern that
// validates renders, but for the three that play data they must be given first (a stream file, a bitmap, a
// collection of raw mill points): fresh, they have nothing to render.
TEST_F(ServerTest, EveryRegisteredClassIsCreatedAndEveryValidPatternRenders) {
    Register();
    const auto classes = RegisteredClasses(Root());
    // A lower bound on the registered classes, so an empty or truncated registry cannot pass the
    // loop trivially.
    ASSERT_GE(classes.size(), 29u);
    for (const auto& [text, key] : classes) {
        SCOPED_TRACE(text);
        CComPtr<IUnknown> object;
        // The key names are assumed to parse as identifiers; dereferencing a failed parse would be
        // undefined.
        ASSERT_EQ(CoCreateInstance(*GuidFromString(text), nullptr, CLSCTX_ALL, IUnknown::iid,
                                   reinterpret_cast<void**>(&object)),
                  S_OK);
        const auto pattern = QueryAs<IPattern>(object.Get());
        const GUID clsid = *GuidFromString(text);
        // Non-pattern classes are only created; the three data-playing patterns are skipped
        // because they have nothing to render when fresh.
        if (!pattern || clsid == CLSID_PatternStreamFile || clsid == CLSID_PatternBitmapFile ||
            clsid == CLSID_PatternRawMillPoints)
            continue;
        CComPtr<IPatternValidationResult> validation;
        ASSERT_EQ(pattern->Validate(&validation), S_OK);
        VARIANT_BOOL valid = VARIANT_FALSE;
        ASSERT_EQ(validation->get_Valid(&valid), S_OK);
        CComPtr<IScanDefinition> definition;
        // Every pattern must validate successfully, but only a valid pattern is required to
        // render.
        if (valid == VARIANT_TRUE) {
            EXPECT_EQ(pattern->Render(&definition), S_OK);
        }
    }
}

TEST_F(ServerTest, TheModuleIsUnloadedOnlyOnceNoObjectLivesAndLoadsAgain) {
    Register();
    // A separate handle to the module, used only to reach DllCanUnloadNow directly.
    void* module = ::dlopen(BW_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    const auto canUnloadNow = reinterpret_cast<EntryPoint>(::dlsym(module, "DllCanUnloadNow"));
    {
        CComPtr<IPattern> line;
        ASSERT_EQ(CoCreateInstance(CLSID_PatternLine, nullptr, CLSCTX_ALL, IPattern::iid,
                                   reinterpret_cast<void**>(&line)),
                  S_OK);
        // While line holds an object, the module refuses to unload and CoFreeUnusedLibraries
        // leaves it loaded.
        EXPECT_EQ(canUnloadNow(), S_FALSE);
        CoFreeUnusedLibraries();
        EXPECT_EQ(LoadedServerCount(), 1u);
        double loopTime = 0.0;
        // The object still answers after the attempted unload.
        EXPECT_EQ(line->GetLoopTime(&loopTime), S_OK);
    }
    // With the last object released at the end of the block, the module agrees to unload and is
    // freed.
    EXPECT_EQ(canUnloadNow(), S_OK);
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedServerCount(), 0u);
    ::dlclose(module);

    // Creating another class after the unload loads the module again.
    CComPtr<IPattern> again;
    EXPECT_EQ(CoCreateInstance(CLSID_PatternRectangle, nullptr, CLSCTX_ALL, IPattern::iid,
                               reinterpret_cast<void**>(&again)),
              S_OK);
    EXPECT_EQ(LoadedServerCount(), 1u);
}

TEST_F(ServerTest, AnAggregatedClassThroughTheRegistryIsAskedForIUnknownOnly) {
    Register();
    CComPtr<ICreateErrorInfo> outer;
    ASSERT_EQ(CreateErrorInfo(&outer), S_OK);
    // With an outer object present, asking for any interface but IUnknown is refused, and the out
    // pointer is left null.
    CComPtr<IPatternLine> line;
    EXPECT_EQ(CoCreateInstance(CLSID_PatternLine, outer.Get(), CLSCTX_ALL, IPatternLine::iid,
                               reinterpret_cast<void**>(&line)),
              CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(line);
    CComPtr<IUnknown> inner;
    // The same request for IUnknown succeeds; the error-info object only serves as the controlling
    // outer object.
    EXPECT_EQ(CoCreateInstance(CLSID_PatternLine, outer.Get(), CLSCTX_ALL, IUnknown::iid,
                               reinterpret_cast<void**>(&inner)),
              S_OK);
}

struct LookUpFailure {
    const char* name;
    // Each row names its case, the server path it writes, and the code creation must then return.
    const char* server; // InprocServer32 of the class; null for a class without a key
    HRESULT hr;
};

class LookUpFailureTest : public ServerTest, public ::testing::WithParamInterface<LookUpFailure> {};

TEST_P(LookUpFailureTest, FailsWithItsCode) {
    // No Register call precedes this, so the registry holds only what the row writes.
    const std::string clsid = "{5A0C1E34-7B2D-4F11-9C3A-1B2C3D4E5FAA}";
    // A row with a null server writes nothing, leaving the class absent altogether.
    RegistryStore(registry).Update([&](RegistryKey& root) {
        if (GetParam().server != nullptr)
            root.subkeys["CLSID"].subkeys[clsid].subkeys["InprocServer32"].values[""] = GetParam().server;
    });
    CComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(*GuidFromString(clsid), nullptr, CLSCTX_ALL, IUnknown::iid,
                               reinterpret_cast<void**>(&object)),
              GetParam().hr);
    EXPECT_FALSE(object);
}

// An empty server path counts as not registered; a missing file cannot be loaded; libm loads but
// lacks the entry points; the library itself loads but does not serve this identifier.
INSTANTIATE_TEST_SUITE_P(
    Registry, LookUpFailureTest,
    ::testing::Values(LookUpFailure{"NotRegistered", nullptr, REGDB_E_CLASSNOTREG},
                      LookUpFailure{"EmptyServer", "", REGDB_E_CLASSNOTREG},
                      LookUpFailure{"MissingModule", "/nonexistent/libnothing.so", CO_E_DLLNOTFOUND},
                      LookUpFailure{"ModuleWithoutEntryPoint", "libm.so.6", CO_E_ERRORINDLL},
                      LookUpFailure{"ModuleThatDoesNotServeIt", BW_MODULE_PATH, CLASS_E_CLASSNOTAVAILABLE}),
    [](const auto& row) { return std::string(row.param.name); });

// The example client in a process of its own. Registered, it finds the line by ProgID, prints the
// library's reason for refusing a null begin point, and renders it: sqrt(2) / 0.01 = 141.4, so 142 points
// on the diagonal, framed by a pre-blanking, a start-asymmetry and a post-blanking point: 145. Where
// nothing is registered it fails clearly.
TEST_F(ServerTest, TheExampleClientRendersALineThroughTheRegistryOrFailsClearlyWithout) {
    // The unregistered case must come first, because Register is never undone inside the loop.
    const struct {
        bool registered;
        const char* output;
        int exitCode;
    } cases[] = {
        {false, "CLSIDFromProgID(Beamweaver.PatternLine) failed (0x800401F3)\n", 1},
        {true, "put_Begin refused: Begin object is null (0x80070057)\npoints 145\n", 0},
    };
    for (const auto& c : cases) {
        if (c.registered)
            Register();
        // Standard error is merged into the pipe so that the client's failure message is compared
        // as well.
        FILE* client = ::popen(BW_CLIENT_PATH " 2>&1", "r");
        ASSERT_NE(client, nullptr);
        char buffer[256] = {};
        std::string output;
        // fgets reads at most 255 characters at a time, so long lines arrive in pieces that are
        // joined here.
        while (std::fgets(buffer, sizeof buffer, client) != nullptr)
            output += buffer;
        const int status = ::pclose(client);
        EXPECT_EQ(output, c.output);
        // WIFEXITED makes sure the client ended normally and was not stopped by a signal before
        // its exit code is read.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << status;
    }
}

} // namespace
