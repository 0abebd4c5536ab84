/*
 * Appends pictures in call order and skips null ones.
 */
#include "kit/PhotoLibrary.h"

namespace kit {

void PhotoLibrary::add(ImagePtr image)
{
    if (image)
        m_items.push_back(std::move(image));
}

}
