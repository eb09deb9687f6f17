// The library's own rendering-properties objects hand their values over as one record, so the library
// reads and writes a pattern's settings without one call per property. Not automation-compatible and not
// published: a client's own rendering-properties object does not answer it and is read property by
// property as before.
#pragma once

#include "core/rendering_settings.h"
#include "platform/guid.h"
#include "platform/unknown.h"

namespace Norvane::Lumis::Scanning {

struct IPatternRenderingSettingsRecord : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("3B3734FB-BB54-48B7-A712-0B169EA5A777");

    // Every value the properties hold, each read as its getter reads it.
    virtual PatternRenderingSettings LoadSettings() const noexcept = 0;
    // Stores every value as its setter would; the caller passes only values the setters accept.
    virtual void StoreSettings(const PatternRenderingSettings& settings) noexcept = 0;

  protected:
    ~IPatternRenderingSettingsRecord() = default;
};

} // namespace Norvane::Lumis::Scanning
