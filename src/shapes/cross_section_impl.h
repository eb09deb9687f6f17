// What the two cross sections share: their geometry properties with the same checks, the bounding box of
// the transformed rectangle, and rendering by composition: a renderer collection of member patterns that
// carry this pattern's rendering settings (so loop times count the grid that renders), rendered, moved by
// the matrix and packaged as this pattern's scan definition. They answer no exclusion interface, so Render
// reports against their own interface.
#pragma once

#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "core/factory_construction.h"
#include "core/pattern_impl.h"
#include "shapes/cross_section_plan.h"

#include <beamweaver/composition.h>
#include <beamweaver/cross_section.h>

#include <array>
#include <cmath>
#include <string>

namespace Norvane::Lumis::Scanning {

template <class I> class CrossSectionImpl : public IPatternShapeImpl<I> {
  public:
    using IPatternShapeImpl<I>::IPatternShapeImpl;

    HRESULT get_Rectangle(IRectangleFloat** value) override {
        return Guarded(I::iid, this->Mutex(), value,
                       [&] { *value = CreateRectangleFloat(geometry_.rectangle).Detach(); });
    }
    HRESULT put_Rectangle(IRectangleFloat* value) override {
        return Guarded(I::iid, this->Mutex(), [&] { geometry_.rectangle = ReadRelativeRectangle(value); });
    }
    HRESULT get_DwellTime(double* value) override {
        return Guarded(I::iid, this->Mutex(), value, [&] { *value = geometry_.dwellTime; });
    }
    // A positive, finite time; the resolution follows it.
    HRESULT put_DwellTime(double value) override {
        return Guarded(I::iid, this->Mutex(), [&] {
            if (!(value > 0.0 && std::isfinite(value)))
                return E_INVALIDARG;
            geometry_.dwellTime = value;
            this->UpdateDwellTimeResolution(value);
            return S_OK;
        });
    }
    HRESULT get_PitchX(double* value) override {
        return Guarded(I::iid, this->Mutex(), value, [&] { *value = geometry_.pitchX; });
    }
    HRESULT put_PitchX(double value) override { return PutPitch(value, &CrossSectionGeometry::pitchX); }
    HRESULT get_PitchY(double* value) override {
        return Guarded(I::iid, this->Mutex(), value, [&] { *value = geometry_.pitchY; });
    }
    HRESULT put_PitchY(double value) override { return PutPitch(value, &CrossSectionGeometry::pitchY); }
    HRESULT get_LineScanOrientation(ScanOrientation* value) override {
        return Guarded(I::iid, this->Mutex(), value, [&] { *value = geometry_.orientation; });
    }
    HRESULT put_LineScanOrientation(ScanOrientation value) override {
        return Guarded(I::iid, this->Mutex(), [&] { geometry_.orientation = value; });
    }
    HRESULT get_FrameScanDirection(ScanDirection* value) override {
        return Guarded(I::iid, this->Mutex(), value, [&] { *value = geometry_.frameDirection; });
    }
    HRESULT put_FrameScanDirection(ScanDirection value) override {
        return Guarded(I::iid, this->Mutex(), [&] { geometry_.frameDirection = value; });
    }
    HRESULT get_ScanType(ScanType* value) override {
        return Guarded(I::iid, this->Mutex(), value, [&] { *value = geometry_.scanType; });
    }
    HRESULT put_ScanType(ScanType value) override {
        return Guarded(I::iid, this->Mutex(), [&] { geometry_.scanType = value; });
    }
    HRESULT get_TransformationMatrix(ITransformationMatrix2D** value) override {
        return Guarded(I::iid, this->Mutex(), value,
                       [&] { *value = CreateMatrix(this->GetTransformationMatrix()).Detach(); });
    }
    HRESULT put_TransformationMatrix(ITransformationMatrix2D* value) override {
        return Guarded(I::iid, this->Mutex(), [&] {
            this->SetTransformationMatrix(ReadMatrixProperty(value, "TransformationMatrix"));
        });
    }

    HRESULT GetMinDwellTime(double* dwellTime) override {
        return Guarded(I::iid, this->Mutex(), dwellTime, [&] { *dwellTime = geometry_.dwellTime; });
    }
    HRESULT GetMaxDwellTime(double* dwellTime) override {
        return Guarded(I::iid, this->Mutex(), dwellTime, [&] { *dwellTime = geometry_.dwellTime; });
    }
    // The box of all four corners after the matrix (about the origin), in DAC units.
    HRESULT GetDacBoundingBox(IRectangleInt** boundingBox) override {
        return Guarded(I::iid, this->Mutex(), boundingBox, [&] {
            const RectangleFloat& r = geometry_.rectangle;
            const TransformationMatrix& m = this->GetTransformationMatrix();
            const auto map = [&](double x, double y) {
                return coordinate<double>{m.m0 * x + m.m1 * y + m.m2, m.m3 * x + m.m4 * y + m.m5};
            };
            const std::array corners{map(r.left, r.top), map(r.right, r.top), map(r.right, r.bottom),
                                     map(r.left, r.bottom)};
            const RectangleFloat box = CPattern::GetPointsBoundingBox(corners);
            const DacPosition topLeft = this->RelativeToDac(box.left, box.top);
            const DacPosition bottomRight = this->RelativeToDac(box.right, box.bottom);
            *boundingBox = CreateRectangleInt({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}).Detach();
        });
    }
    HRESULT Render(IScanDefinition** scanDefinition) override {
        return Guarded(I::iid, scanDefinition, [&] { *scanDefinition = this->RenderPattern().Detach(); });
    }

  protected:
    // A new collection with this pattern's rendering properties.
    CComPtr<IBeamweaverCollection> NewCollection() const {
        auto collection = CreateInstance<IBeamweaverCollection>(CLSID_BeamweaverCollection);
        CheckResult(collection->put_RenderingProperties(MemberProperties()));
        return collection;
    }
    // The rendering properties every member starts from: a copy of this pattern's.
    CComPtr<IPatternRenderingProperties> MemberProperties() const {
        return MakePatternRenderingProperties(this->GetRenderingSettings());
    }
    static void AddMember(IBeamweaverCollection* collection, IPatternShape* pattern, std::int32_t repeats) {
        auto element = CreateInstance<IBeamweaver>(CLSID_BeamweaverElement);
        CheckResult(element->put_Pattern(pattern));
        CheckResult(element->put_RepeatCount(repeats));
        CheckResult(collection->Add(element));
    }
    static double LoopTimeOf(IBeamweaverCollection* collection) {
        double loopTime = 0.0;
        CheckResult(collection->GetLoopTime(&loopTime));
        return loopTime;
    }
    // The collection's sub patterns moved by the matrix, counting in this pattern's resolution.
    CComPtr<IScanDefinition> PackageCollection(IBeamweaverCollection* collection, std::uint32_t updatePoints,
                                               bool allowNavigation, bool blankBetween) {
        CComPtr<IScanDefinition> rendered;
        CheckResult(collection->Render(&rendered));
        CComPtr<ISubPatternCollection> subPatterns;
        CheckResult(rendered->get_SubPatternCollection(&subPatterns));
        this->TransformSubPatterns({0.0, 0.0}, subPatterns);
        this->SetFieldOfView(subPatterns);
        CheckResult(subPatterns->put_DwellTimeResolution(this->GetDwellTimeResolution()));
        const auto gateTicks =
            this->GatePulseEnabled() ? static_cast<std::uint32_t>(this->GetGatePulseIdleTicks()) : 0u;
        return CreatePatternScanDefinition(subPatterns, ScanSynchronizationSource{}, gateTicks, updatePoints,
                                           allowNavigation, blankBetween);
    }
    // Common properties, then the shared geometry through the target's setters in the order Rectangle,
    // DwellTime, PitchX, PitchY.
    void CopyGeometryTo(I* target) {
        CopyCommonPatternProperties(this, target);
        CheckResult(target->put_Rectangle(CreateRectangleFloat(geometry_.rectangle)));
        CheckResult(target->put_DwellTime(geometry_.dwellTime));
        CheckResult(target->put_PitchX(geometry_.pitchX));
        CheckResult(target->put_PitchY(geometry_.pitchY));
    }

    // The values both factory records share, stored untested; the resolution follows the dwell time.
    void StoreSharedFactoryValues(const CrossSectionFactoryValues& record) {
        geometry_.rectangle = record.rectangle;
        geometry_.pitchX = record.pitchX;
        geometry_.pitchY = record.pitchY;
        geometry_.dwellTime = record.dwellTime;
        geometry_.orientation = record.lineScanOrientation;
        geometry_.frameDirection = record.frameScanDirection;
        this->UpdateDwellTimeResolution(record.dwellTime);
    }

    // What the member patterns' setters would refuse of the shared geometry, which only the factory stores
    // unchecked: "Rectangle values not correct. " for a rectangle outside the field or inverted, then
    // "PitchX out of range. " and "PitchY out of range. " for pitches outside (0, 1). Empty when the
    // members can be built.
    std::string MemberValueProblems() const {
        std::string problems;
        if (!IsRelativeRectangle(geometry_.rectangle))
            problems += "Rectangle values not correct. ";
        if (!(geometry_.pitchX > 0.0 && geometry_.pitchX < 1.0))
            problems += "PitchX out of range. ";
        if (!(geometry_.pitchY > 0.0 && geometry_.pitchY < 1.0))
            problems += "PitchY out of range. ";
        return problems;
    }

    CrossSectionGeometry geometry_;

  private:
    HRESULT PutPitch(double value, double CrossSectionGeometry::*field) {
        return Guarded(I::iid, this->Mutex(), [&] {
            if (!(value > 0.0 && value < 1.0))
                return E_INVALIDARG;
            geometry_.*field = value;
            return S_OK;
        });
    }
};

} // namespace Norvane::Lumis::Scanning
