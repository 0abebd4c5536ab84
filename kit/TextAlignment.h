#pragma once

// TextAlignment: how a label, text field or text view lines up its text. `natural`
// follows the writing direction of the text (left for the languages Zelvio shows).

namespace kit {

enum class TextAlignment { natural, left, center, right, justified };

}
