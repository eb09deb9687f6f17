#include "imaging/imaging_registration.h"

#include "imaging/image_reader.h"
#include "module/class_creator.h"

std::vector<ClassEntry> ImagingClassEntries() {
    return {
        {CLSID_ImageReader, "ImageReader", "NorvaneImaging.ImageReader", ThreadingModel::Free,
         &Norvane::CreateComObject<Norvane::Imaging::CImageReader>},
    };
}

void RegisterImagingClasses() {
    RegisterClasses(ImagingClassEntries());
}
