#include "shell/FontWarmUp.h"

#include "shell/QtConversions.h"

#include <QFontMetricsF>

namespace shell {

FontWarmUp::FontWarmUp()
    : m_worker([] {
          // The faces the screens use most: body text, bar buttons and titles.
          for (const kit::Font& font : {kit::Font::systemFont(17), kit::Font::boldSystemFont(17), kit::Font::systemFont(14)})
              QFontMetricsF(toQFont(font)).horizontalAdvance(QStringLiteral("Zelvio"));
      })
{
}

FontWarmUp::~FontWarmUp()
{
    if (m_worker.joinable())
        m_worker.join();
}

}
