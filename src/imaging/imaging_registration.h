// Registration of the image reader, free-threaded, created by class identifier or by ProgID
// ("NorvaneImaging.ImageReader").
#pragma once

#include "platform/class_factory.h"

#include <vector>

std::vector<ClassEntry> ImagingClassEntries();

// Registers the class; calling it again registers the same entry again.
void RegisterImagingClasses();
