/*
 * Lists the one imaging class that can be created, with its names, free threading and factory, and
 * registers that list.
 */
#include "imaging/imaging_registration.h"

#include "base/class_creator.h"
#include "imaging/image_reader.h"

std::vector<ClassEntry> ImagingClassEntries() {
    return {
        {CLSID_ImageReader, "ImageReader", "NorvaneImaging.ImageReader", ThreadingModel::Free,
         &Norvane::CreateComObject<Norvane::Imaging::CImageReader>},
    };
}

void RegisterImagingClasses() {
    RegisterClasses(ImagingClassEntries());
}
