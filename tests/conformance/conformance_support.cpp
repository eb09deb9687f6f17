/*
 * Reads any object generically, through its IDispatch type information and the member tables it
 * points to. AutomationInterfaceOf is the entry point: DescribedInterfaces and AnsweredInterfaces
 * walk its base chain and add the fixed list of plain interfaces. ReadSnapshot calls every getter
 * without arguments and follows object values recursively. FilteredGrid runs the object's point
 * filter over a fixed grid. The only shared state is the static list of plain interfaces.
 */
#include "conformance/conformance_support.h"

#include "base/error_reporting.h"
#include "common/job_object.h"
#include "comtypes/comtypes_registration.h"
#include "core/point_buffer_view.h"
#include "dwellmap/dwellmap_registration.h"
#include "imaging/imaging_registration.h"
#include "module/class_table.h"
#include "platform/class_info.h"
#include "platform/enum_variant.h"
#include "platform/error_info.h"

#include <beamweaver/exclusion.h>
#include <beamweaver/pattern.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace conformance {

using Norvane::Lumis::Scanning::BeamweaverClassTable;

namespace {

// The library's interfaces that are not automation interfaces; the member-table ones are described.
struct PlainInterface {
    // Identifies the interface to query for.
    const IID* iid;
    // Null for interfaces without a member table; DescribedInterfaces skips those, but
    // AnsweredInterfaces still tries them.
    const InterfaceDescription* description;
};

const std::vector<PlainInterface>& PlainInterfaces() {
    static const std::vector<PlainInterface> plain = {
        {&ICloneablePattern::iid, &ICloneablePattern::Description()},
        {&IExclusionAwarePattern::iid, &IExclusionAwarePattern::Description()},
        {&IExcludablePatternShape::iid, &IExcludablePatternShape::Description()},
        {&IPatternPointFilter::iid, &IPatternPointFilter::Description()},
        {&IPatternPointListCount::iid, &IPatternPointListCount::Description()},
        {&ISupportErrorInfo::iid, nullptr},
        {&IEnumVARIANT::iid, nullptr},
        {&IProvideClassInfo::iid, nullptr},
        {&IProvideClassInfo2::iid, nullptr},
    };
    return plain;
}

// The returned pointer is empty when the object refuses, so the result doubles as a yes/no answer.
CComPtr<IUnknown> Query(IUnknown* object, REFIID iid) {
    CComPtr<IUnknown> pointer;
    object->QueryInterface(iid, reinterpret_cast<void**>(&pointer));
    return pointer;
}

std::string HexOf(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// Renders a getter's value as snapshot text, so that two values compare equal exactly when their
// text does.
std::string TextOf(const VARIANT& value) {
    using namespace dispatch_detail;
    if (IsFloating(value)) {
        char text[32];
        // With 17 significant digits, two different doubles never print the same.
        std::snprintf(text, sizeof text, "%.17g", FloatingOf(value));
        return text;
    }
    if (value.vt == VT_BOOL)
        return value.boolVal ? "true" : "false";
    // An unsigned 64-bit value goes through UnsignedOf before the general integer case.
    if (value.vt == VT_UI8)
        return std::to_string(UnsignedOf(value));
    if (IsInteger(value))
        return std::to_string(IntegerOf(value));
    if (value.vt == VT_BSTR)
        return "\"" + Utf16ToUtf8(BstrView(value.bstrVal)) + "\"";
    if (IsNullObject(value))
        return "null";
    return "vt " + std::to_string(value.vt);
}

// Object values nest only a few levels (pattern, rendering properties, alignments, range).
constexpr int kMaxDepth = 4;

// Each getter without arguments is read under its dotted path. A non-null object value recurses
// one level deeper instead of being stored, and a null one reads as "null" through TextOf.
void ReadInto(IUnknown* object, const std::string& prefix, int depth, Snapshot& snapshot) {
    const InterfaceDescription* description = AutomationInterfaceOf(object);
    CComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object);
    // With depths 0 to kMaxDepth read, at most five levels of nesting appear in a snapshot.
    if (description == nullptr || !dispatch || depth > kMaxDepth)
        return;
    for (const DispatchMember& member : FlattenMembers(*description)) {
        if (member.get == nullptr || !member.get->params.empty())
            continue;
        const std::string path = prefix + std::string(member.name);
        CComVariant value;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        EXCEPINFO exception{};
        const HRESULT hr = dispatch->Invoke(member.id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value,
                                            &exception, nullptr);
        // Only the HRESULT is kept, so whatever the failing getter put in the exception
        // information is cleared here.
        ClearExcepInfo(&exception);
        // A failure is stored rather than skipped, so that a getter failing on one object and
        // succeeding on another shows as a difference. For example, E_NOTIMPL reads "error
        // 0x80004001".
        if (FAILED(hr))
            snapshot[path] = "error " + HexOf(hr);
        else if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal != nullptr)
            ReadInto(value.punkVal, path + ".", depth + 1, snapshot);
        else
            snapshot[path] = TextOf(value);
    }
}

} // namespace

std::vector<ClassEntry> AllClasses() {
    std::vector<ClassEntry> classes = BeamweaverClassTable();
    for (auto part : {ComTypesClassEntries(), DwellmapClassEntries(), ImagingClassEntries()})
        classes.insert(classes.end(), part.begin(), part.end());
    return classes;
}

const InterfaceDescription* AutomationInterfaceOf(IUnknown* object) {
    CComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object);
    CComPtr<ITypeInfo> typeInfo;
    const InterfaceDescription* description = nullptr;
    // Each of these steps can fail, and any failure means the object has no described automation
    // interface.
    if (!dispatch || FAILED(dispatch->GetTypeInfo(0, 0, &typeInfo)) || !typeInfo ||
        FAILED(typeInfo->GetInterfaceDescription(&description)))
        return nullptr;
    return description;
}

std::vector<DescribedInterface> DescribedInterfaces(IUnknown* object) {
    std::vector<DescribedInterface> described;
    std::vector<const InterfaceDescription*> chain;
    // Inserting at the front reverses the walk from the leaf to its bases, so the root interface
    // comes first.
    for (auto* d = AutomationInterfaceOf(object); d != nullptr; d = d->base ? d->base() : nullptr)
        chain.insert(chain.begin(), d);
    for (const InterfaceDescription* d : chain)
        described.push_back({d, Query(object, *d->iid)});
    for (const PlainInterface& plain : PlainInterfaces())
        if (plain.description != nullptr)
            if (auto pointer = Query(object, *plain.iid))
                described.push_back({plain.description, pointer});
    return described;
}

std::vector<IID> AnsweredInterfaces(IUnknown* object) {
    // These two are always tried. The automation chain follows, leaf first, then the plain
    // interfaces, and the answered ones keep that order.
    std::vector<IID> candidates = {IUnknown::iid, IDispatch::iid};
    for (auto* d = AutomationInterfaceOf(object); d != nullptr; d = d->base ? d->base() : nullptr)
        candidates.push_back(*d->iid);
    for (const PlainInterface& plain : PlainInterfaces())
        candidates.push_back(*plain.iid);
    std::vector<IID> answered;
    for (const IID& iid : candidates)
        if (Query(object, iid))
            answered.push_back(iid);
    return answered;
}

Snapshot ReadSnapshot(IUnknown* object) {
    Snapshot snapshot;
    ReadInto(object, "", 0, snapshot);
    return snapshot;
}

std::vector<std::string> DifferingProperties(const Snapshot& a, const Snapshot& b) {
    std::set<std::string> names;
    // Keeps only what precedes the first dot, e.g. "RenderingProperties.PreBlankingTime" becomes
    // "RenderingProperties".
    auto topLevel = [](const std::string& path) { return path.substr(0, path.find('.')); };
    for (const auto& [path, value] : a) {
        const auto other = b.find(path);
        if (other == b.end() || other->second != value)
            names.insert(topLevel(path));
    }
    // A path present in only one of the snapshots also counts as a difference. The set removes
    // repeated names and sorts them.
    for (const auto& [path, value] : b)
        if (!a.contains(path))
            names.insert(topLevel(path));
    return {names.begin(), names.end()};
}

std::vector<PatternPoint> FilteredGrid(IUnknown* object) {
    CComPtr<IPatternPointList> list;
    Norvane::CheckResult(CoCreateInstance(CLSID_PatternPointList, nullptr, CLSCTX_ALL, IPatternPointList::iid,
                                          reinterpret_cast<void**>(&list)));
    // Sizes the list before the view is taken, because the view writes the points in place.
    Norvane::CheckResult(list->SetCount(256));
    const auto grid = Norvane::Lumis::Scanning::PointBufferView(list).Points();
    // There are 16 points per row, each in the middle of a 4096-wide cell. For i = 17 the point is
    // (6144, 6144), and for i = 255 it is (63488, 63488). All points have dwell 40 and the acquire
    // flag.
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = MakePoint(static_cast<std::uint16_t>(2048 + 4096 * (i % 16)),
                            static_cast<std::uint16_t>(2048 + 4096 * (i / 16)), 40, PointFlag_Acquire);
    Norvane::CheckResult(QueryAs<IPatternPointFilter>(object)->FilterList(list));
    // The view is taken again after filtering because the filter may change the list.
    const auto points = Norvane::Lumis::Scanning::PointBufferView(list).Points();
    return {points.begin(), points.end()};
}

CComPtr<IDispatch> BuildObject(const std::string& className, const std::string& job) {
    return Norvane::testing::FromJob(className, job);
}

} // namespace conformance
