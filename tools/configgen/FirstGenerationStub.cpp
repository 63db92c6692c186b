#include "FirstGenerationDescription.h"

// Stands in for the first-generation table until it lands.
namespace configgen
{
const std::vector<EffectDescription>& firstGenerationDescription()
{
    static const std::vector<EffectDescription> none;
    return none;
}
} // namespace configgen
