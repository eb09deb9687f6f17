/*
 * Lists the three raster classes for the class table, each with its class identifier, name,
 * ProgID, free threading and a creator that builds the COM object.
 */
#include "rasters/acquisition_raster_classes.h"

#include "base/class_creator.h"
#include "rasters/eels_raster.h"
#include "rasters/raster_scan.h"
#include "rasters/sqt_raster.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> AcquisitionRasterClassEntries() {
    return {
        {CLSID_RasterScan, "RasterScan", "Beamweaver.RasterScan", ThreadingModel::Free,
         &CreateComObject<CRasterScan>},
        {CLSID_EelsRaster, "EelsRaster", "Beamweaver.EelsRaster", ThreadingModel::Free,
         &CreateComObject<CEelsRaster>},
        {CLSID_SqtRaster, "SqtRaster", "Beamweaver.SqtRaster", ThreadingModel::Free,
         &CreateComObject<CSqtRaster>},
    };
}

} // namespace Norvane::Lumis::Scanning
