// What every creatable class shares, checked once over the class table and the sibling components'
// classes (and, for the rules that do not depend on creation, over the objects reached through another
// object's property): creation, the QueryInterface rules, automation names, out-pointer checks, reference
// counts and the module count, error information, aggregation. A class joins by being in a table.
#include "conformance/conformance_support.h"

#include "common/error_info_probe.h"
#include "module/class_table.h"
#include "platform/error_info.h"
#include "platform/module_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <thread>

// Test names and failure messages show a class by its name.
void PrintTo(const ClassEntry& entry, std::ostream* out) {
    *out << entry.name;
}

namespace conformance {
namespace {

using Norvane::Lumis::Scanning::DllCanUnloadNow;
using Norvane::testing::TakePublishedErrorInfo;

class ClassConformance : public ::testing::TestWithParam<ClassEntry> {
  protected:
    void SetUp() override {
        Norvane::Lumis::Scanning::RegisterComponents();
        SetErrorInfo(0, nullptr);
    }

    CComPtr<IUnknown> Create(REFIID iid = IUnknown::iid) const {
        CComPtr<IUnknown> object;
        EXPECT_EQ(
            CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_ALL, iid, reinterpret_cast<void**>(&object)),
            S_OK);
        return object;
    }
};

CComPtr<IUnknown> Query(IUnknown* object, REFIID iid) {
    CComPtr<IUnknown> pointer;
    object->QueryInterface(iid, reinterpret_cast<void**>(&pointer));
    return pointer;
}

TEST_P(ClassConformance, IsCreatedByClassIdentifierProgIdAndName) {
    const ClassEntry& entry = GetParam();
    ASSERT_TRUE(Create());
    CLSID clsid{};
    const std::u16string progId = Utf8ToUtf16(entry.progId);
    ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, entry.clsid);
    ASSERT_EQ(CLSIDFromProgID((progId + u".1").c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, entry.clsid);
    ASSERT_NE(FindClassByName(entry.name), nullptr);
    EXPECT_EQ(FindClassByName(entry.name)->clsid, entry.clsid);
    EXPECT_NE(AutomationInterfaceOf(Create()), nullptr) << "every class has a described automation interface";
}

void ExpectQueryInterfaceRules(IUnknown* object) {
    const auto answered = AnsweredInterfaces(object);
    ASSERT_GE(answered.size(), 3u); // IUnknown, IDispatch and the class's own interface at least
    IUnknown* identity = Query(object, IUnknown::iid);
    for (const IID& from : answered) {
        auto start = Query(object, from);
        ASSERT_TRUE(start);
        EXPECT_EQ(Query(start, IUnknown::iid).Get(), identity);
        for (const IID& to : answered) {
            auto reached = Query(start, to);
            ASSERT_TRUE(reached) << "symmetry";
            EXPECT_EQ(Query(reached, from).Get(), start.Get()) << "the same pointer for the same interface";
            EXPECT_EQ(Query(reached, IUnknown::iid).Get(), identity);
        }
        void* out = &out;
        constexpr IID kUnknownInterface = MakeGuid("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        EXPECT_EQ(start->QueryInterface(kUnknownInterface, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(start->QueryInterface(IUnknown::iid, nullptr), E_POINTER);
    }
}

TEST_P(ClassConformance, QueryInterfaceIsReflexiveSymmetricAndTransitiveWithOneIdentity) {
    ExpectQueryInterfaceRules(Create());
}

void ExpectDispatchIdentifiers(IUnknown* object) {
    CComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object);
    ASSERT_TRUE(dispatch);
    UINT count = 0;
    ASSERT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    CComPtr<ITypeInfo> info;
    EXPECT_EQ(dispatch->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    // The type information answers for itself and IUnknown only.
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
    CComPtr<IUnknown> itself, other;
    EXPECT_EQ(info->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&itself)), S_OK);
    EXPECT_EQ(info->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    EXPECT_EQ(info->QueryInterface(ITypeInfo::iid, nullptr), E_POINTER);
    for (const DispatchMember& member : FlattenMembers(*AutomationInterfaceOf(object))) {
        for (bool upper : {false, true}) {
            std::string name(member.name);
            if (upper)
                std::transform(name.begin(), name.end(), name.begin(),
                               [](char c) { return std::toupper(c); });
            std::u16string wide = Utf8ToUtf16(name);
            LPOLESTR names[] = {wide.data()};
            DISPID id = DISPID_UNKNOWN;
            ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << name;
            EXPECT_EQ(id, member.id) << name;
        }
    }
    std::u16string unknown = u"NoSuchMember";
    LPOLESTR names[] = {unknown.data()};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_P(ClassConformance, DispatchIdentifiersFollowTheMemberTablesWhateverTheCase) {
    ExpectDispatchIdentifiers(Create());
}

// Getters refuse a null out pointer with E_POINTER; the shapes' range getters report it as an invalid
// argument with a message, as their clients expect.
HRESULT RefusalOfNullOutPointer(const InterfaceDescription& owner, const MemberDescription& member) {
    const std::string name = std::string(owner.name) + "." + member.name;
    return name == "IShape.DACRangeX" || name == "IShape.DACRangeY" ? E_INVALIDARG : E_POINTER;
}

void ExpectNullOutPointersRefused(IUnknown* object) {
    for (const DescribedInterface& described : DescribedInterfaces(object)) {
        for (const MemberDescription& member : described.description->members) {
            if (member.callWithNullResult == nullptr)
                continue;
            SCOPED_TRACE(std::string(described.description->name) + "." + member.name);
            const HRESULT hr = member.callWithNullResult(described.pointer.Get());
            if (member.kind == MemberKind::PropertyGet) {
                EXPECT_EQ(hr, RefusalOfNullOutPointer(*described.description, member));
            } else {
                EXPECT_TRUE(hr == E_POINTER || hr == E_INVALIDARG) << std::hex << hr;
            }
            SetErrorInfo(0, nullptr);
        }
    }
}

TEST_P(ClassConformance, NullOutPointersAreRefusedByEveryGetterAndResultOnlyMethod) {
    ExpectNullOutPointersRefused(Create());
}

TEST_P(ClassConformance, ReleasingTheLastReferenceLetsTheModuleUnload) {
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    {
        auto object = Create();
        EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->Release(), 1u);
        for (const IID& iid : AnsweredInterfaces(object))
            EXPECT_TRUE(Query(object, iid)); // each query's reference is released again
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->Release(), 1u);
    }
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// A refused null object is reported with a message and error information naming an interface the object
// answers (and, where it says which, reports errors for), on the calling thread only.
TEST_P(ClassConformance, RefusedNullObjectsReportOnTheFailingThreadOnly) {
    auto object = Create();
    auto errors = QueryAs<ISupportErrorInfo>(object.Get());
    const auto answered = AnsweredInterfaces(object);
    for (const DescribedInterface& described : DescribedInterfaces(object)) {
        for (const MemberDescription& member : described.description->members) {
            if (member.kind != MemberKind::PropertyPut || member.params.size() != 1 ||
                (member.params[0].vt != VT_DISPATCH && member.params[0].vt != VT_UNKNOWN))
                continue;
            SCOPED_TRACE(std::string(described.description->name) + "." + member.name);
            VARIANT null{};
            null.vt = member.params[0].vt;
            std::optional<Norvane::testing::PublishedErrorInfo> report;
            InvokeOutcome outcome{};
            std::thread([&] {
                outcome = member.invoke(described.pointer.Get(), &null, nullptr);
                report = TakePublishedErrorInfo();
            }).join();
            EXPECT_FALSE(TakePublishedErrorInfo().has_value()) << "another thread's slot stays empty";
            if (SUCCEEDED(outcome.hr))
                continue;
            ASSERT_TRUE(report.has_value());
            EXPECT_FALSE(report->description.empty());
            EXPECT_NE(std::find(answered.begin(), answered.end(), report->guid), answered.end());
            if (errors) {
                EXPECT_EQ(errors->InterfaceSupportsErrorInfo(report->guid), S_OK);
            }
        }
    }
}

// A minimal outer object: answers IUnknown itself and holds the inner object's non-delegating unknown.
class Outer final : public IUnknown {
  public:
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (riid == IUnknown::iid) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, out) : (*out = nullptr, E_NOINTERFACE);
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    ULONG references = 1;
    CComPtr<IUnknown> inner;
};

TEST_P(ClassConformance, AggregatesOnlyThroughIUnknown) {
    const ClassEntry& entry = GetParam();
    Outer outer;
    void* out = &out;
    EXPECT_EQ(CoCreateInstance(entry.clsid, &outer, CLSCTX_ALL, IDispatch::iid, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(CoCreateInstance(entry.clsid, &outer, CLSCTX_ALL, IUnknown::iid,
                               reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    EXPECT_EQ(outer.references, 1u);
    {
        CComPtr<IDispatch> dispatch = QueryAs<IDispatch>(static_cast<IUnknown*>(&outer));
        ASSERT_TRUE(dispatch);
        EXPECT_EQ(outer.references, 2u) << "inner interfaces count on the outer object";
        EXPECT_EQ(Query(dispatch, IUnknown::iid).Get(), &outer);
    }
    outer.inner.Release();
    EXPECT_EQ(outer.references, 1u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, ClassConformance, ::testing::ValuesIn(AllClasses()),
                         [](const auto& row) { return row.param.name; });

// Objects a client reaches only through a member of another object (a wobble's axes, scan definitions,
// validation results) follow the same QueryInterface, automation-name and out-pointer rules. Such an
// object joins with a row here.
struct ReachableCase {
    const char* owner;  // the class created, with its defaults
    const char* member; // the property or method without arguments that hands the object out
};

const ReachableCase kReachable[] = {{"PatternWobble", "X"},
                                    {"PatternWobble", "Y"},
                                    {"PatternLine", "Render"},
                                    {"RasterScan", "Render"},
                                    {"PatternLine", "Validate"}};

void PrintTo(const ReachableCase& c, std::ostream* out) {
    *out << c.owner << "." << c.member;
}

class ReachableConformance : public ::testing::TestWithParam<ReachableCase> {
  protected:
    void SetUp() override {
        Norvane::Lumis::Scanning::RegisterComponents();
        SetErrorInfo(0, nullptr);
    }

    // The object the owner's member hands out, called by name through its automation interface.
    CComPtr<IUnknown> Reach() const {
        CComPtr<IDispatch> owner = BuildObject(GetParam().owner, "{}");
        std::u16string name = Utf8ToUtf16(GetParam().member);
        LPOLESTR names[] = {name.data()};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(owner->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        CComVariant value;
        EXPECT_EQ(owner->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, &value,
                                nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(value.vt, VT_DISPATCH);
        return value.vt == VT_DISPATCH ? QueryAs<IUnknown>(value.pdispVal) : CComPtr<IUnknown>();
    }
};

TEST_P(ReachableConformance, QueryInterfaceIsReflexiveSymmetricAndTransitiveWithOneIdentity) {
    ExpectQueryInterfaceRules(Reach());
}

TEST_P(ReachableConformance, DispatchIdentifiersFollowTheMemberTablesWhateverTheCase) {
    ExpectDispatchIdentifiers(Reach());
}

TEST_P(ReachableConformance, NullOutPointersAreRefusedByEveryGetterAndResultOnlyMethod) {
    ExpectNullOutPointersRefused(Reach());
}

INSTANTIATE_TEST_SUITE_P(EveryReachableObject, ReachableConformance, ::testing::ValuesIn(kReachable),
                         [](const auto& row) { return std::string(row.param.owner) + row.param.member; });

} // namespace
} // namespace conformance
