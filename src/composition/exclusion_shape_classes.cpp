/*
 * Lists the registration entries for the three exclusion shape classes, rectangle, circle and
 * polygon. Each is free-threaded and built through CreateComObject of its class. The caller
 * receives a fresh vector on each call and registers the classes from it.
 */
#include "composition/exclusion_shape_classes.h"

#include "base/class_creator.h"
#include "composition/shape_circle.h"
#include "composition/shape_polygon.h"
#include "composition/shape_rectangle.h"

namespace Norvane::Lumis::Scanning {

std::vector<ClassEntry> ExclusionShapeClassEntries() {
    return {
        {CLSID_ShapeRectangle, "ShapeRectangle", "Beamweaver.ShapeRectangle", ThreadingModel::Free,
         &CreateComObject<CShapeRectangle>},
        {CLSID_ShapeCircle, "ShapeCircle", "Beamweaver.ShapeCircle", ThreadingModel::Free,
         &CreateComObject<CShapeCircle>},
        {CLSID_ShapePolygon, "ShapePolygon", "Beamweaver.ShapePolygon", ThreadingModel::Free,
         &CreateComObject<CShapePolygon>},
    };
}

} // namespace Norvane::Lumis::Scanning
