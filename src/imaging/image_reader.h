// The image reader: loads a BMP or PNG file by name and hands out its decoded raw image. Its members hold
// the reader's lock; the raw images it hands out are immutable and shared by every holder.
#pragma once

#include "base/method_guard.h"
#include "platform/dispatch_impl.h"
#include "platform/error_info.h"
#include "platform/object.h"

#include <beamweaver/imaging.h>

#include <string>

namespace Norvane::Imaging {

// Files above this size are refused before they are read.
inline constexpr std::uint64_t kMaximumImageFileBytes = std::uint64_t{1} << 30;

class CImageReader : public CComObjectRootBase,
                     public IDispatchImpl<IImageReader>,
                     public ISupportErrorInfoImplEx<IImageReader> {
  public:
    using Interfaces = InterfaceMap<IImageReader, ISupportErrorInfo>;

    HRESULT Load(BSTR fileName) override;
    HRESULT get_RawImage(IRawImage2** value) override;

  private:
    ObjectMutex mutex_;
    CComPtr<IRawImage2> image_;
};

// The whole file, read as bytes. Throws std::invalid_argument when it cannot be opened or read, is not a
// regular file, or is larger than kMaximumImageFileBytes.
std::vector<std::uint8_t> ReadImageFile(const std::string& path);

} // namespace Norvane::Imaging
