// Creates a line through the library's class factory, renders it and prints its point count.
#include "platform/class_factory.h"

#include <beamweaver/server.h>
#include <beamweaver/shapes.h>

#include <cstdio>

int main() {
    CComPtr<IClassFactory> factory;
    CComPtr<IPatternLine> line;
    CComPtr<IScanDefinition> definition;
    CComPtr<ISubPatternCollection> subPatterns;
    std::uint32_t points = 0;
    if (FAILED(
            DllGetClassObject(CLSID_PatternLine, IClassFactory::iid, reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateInstance(nullptr, IPatternLine::iid, reinterpret_cast<void**>(&line))) ||
        FAILED(line->put_Pitch(0.01)) || FAILED(line->Render(&definition)) ||
        FAILED(definition->get_SubPatternCollection(&subPatterns)) ||
        FAILED(subPatterns->get_TotalPointCount(&points)))
        return 1;
    std::printf("points %u\n", points);
    return 0;
}
