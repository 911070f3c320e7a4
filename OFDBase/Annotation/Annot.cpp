#include "Annotation/Annot.h"

namespace ofd {

void Annot::addParameter(const std::string &name, const std::string &value)
{
    if (!name.empty())
        Parameters.emplace(name, value);  // keeps an earlier value of the same name
}

}  // namespace ofd
