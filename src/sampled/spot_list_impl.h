// What the two spot lists share: SamplesPerPosition, rendering without an exclusion zone, placing one
// template per position, the bounding box of the positions and the element copies of their enumerators.
//
// The lists take no lock of their own (they are registered for both apartment kinds): Add, Clear, Item,
// the enumerators and Render must not run on one list from several threads at once. The client
// serialises access; the plain properties are atomic so that reading them never races.
#pragma once

#include "base/geometry_io.h"
#include "core/pattern_impl.h"
#include "platform/enum_variant.h"
#include "sampled/spot_generator.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Norvane::Lumis::Scanning {

// A new template of samples points, each with ticks and the acquire flag at offset (0, 0).
CComPtr<IPatternPointList> CreateSpotTemplate(std::int32_t samples, std::uint16_t ticks);

// The element at index; out of range (negative or >= size) throws std::out_of_range
// "invalid vector<T> subscript".
template <class T> const T& ElementAt(const std::vector<T>& elements, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return elements[static_cast<std::size_t>(index)];
}

// Appends element; a list holds at most 2147483647 elements, what Count can report.
template <class T> void AppendElement(std::vector<T>& elements, const T& element) {
    if (elements.size() >= static_cast<std::size_t>(INT32_MAX))
        throw HResultException(E_OUTOFMEMORY, "SpotList holds at most 2147483647 positions");
    elements.push_back(element);
}

// Enumerator element copies: a new coordinate object, a new item object.
struct CoordinateToVariant {
    static HRESULT Copy(VARIANT* destination, const coordinate<double>& position) noexcept;
};

template <class I> class SpotListImpl : public IPatternShapeImpl<I> {
  public:
    using IPatternShapeImpl<I>::IPatternShapeImpl;

    HRESULT get_SamplesPerPosition(std::int32_t* value) override {
        return Guarded(I::iid, value, [&] { *value = samples_.load(); });
    }
    HRESULT put_SamplesPerPosition(std::int32_t value) override {
        return Guarded(I::iid, [&] {
            if (value < 1)
                return E_INVALIDARG;
            samples_.store(value);
            return S_OK;
        });
    }
    HRESULT Accept(IPatternShapeVisitor*) override {
        return Guarded(I::iid, [] { return E_NOTIMPL; });
    }
    // Rendered as they are, never through an exclusion zone: the positions share their templates, which
    // a filter working in place would cut for every position at once. Errors name the list's interface.
    HRESULT Render(IScanDefinition** scanDefinition) override {
        return Guarded(I::iid, scanDefinition, [&] { *scanDefinition = this->RenderPattern().Detach(); });
    }

  protected:
    std::int32_t Samples() const { return samples_.load(); }

    // An empty collection over the field of view, counting in ticks of tick seconds.
    CComPtr<ISubPatternCollection> CreateSpotCollection(double tick) const {
        CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
        this->SetFieldOfView(collection);
        CheckResult(collection->put_DwellTimeResolution(tick));
        return collection;
    }

    // The template at the DAC offset of (x, y), played once; offsets outside the field stay on its edge.
    void PlaceSpot(ISubPatternCollection* collection, IPatternPointList* spotTemplate, double x,
                   double y) const {
        const DacPosition dac = ClampedDacPosition(*this, x, y);
        CheckResult(collection->Add(spotTemplate, 0, static_cast<std::uint16_t>(dac.x),
                                    static_cast<std::uint16_t>(dac.y), 1));
    }

    // The scan definition around the placed spots; updates count whole ticks of tick seconds.
    CComPtr<IScanDefinition> PackageSpots(ISubPatternCollection* collection, std::uint32_t gatePulseTicks,
                                          double tick) const {
        return CreatePatternScanDefinition(collection, ScanSynchronizationSource{}, gatePulseTicks,
                                           PointsPerInterval(this->AcquisitionUpdateInterval(), tick), false,
                                           false);
    }

    // Left/top the smallest DAC position, right/bottom the largest plus one. An empty list has no box:
    // E_UNEXPECTED "Empty SpotList".
    template <class Position> RectangleInt SpotsBoundingBox(const std::vector<Position>& positions) const {
        if (positions.empty())
            throw HResultException(E_UNEXPECTED, "Empty SpotList");
        RectangleInt box{65535, 65535, 0, 0};
        for (const Position& position : positions) {
            const DacPosition dac = ClampedDacPosition(*this, position.x, position.y);
            box.left = std::min(box.left, dac.x);
            box.top = std::min(box.top, dac.y);
            box.right = std::max(box.right, dac.x + 1);
            box.bottom = std::max(box.bottom, dac.y + 1);
        }
        return box;
    }

  private:
    std::atomic<std::int32_t> samples_{1};
};

} // namespace Norvane::Lumis::Scanning
