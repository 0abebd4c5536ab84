/*
 * Fills the list with its nineteen names when a Category is constructed, in picker row order.
 */
#include "Model/Category.h"

Category::Category()
    : m_categories{
        "Arts", "Autos", "Business", "Community", "Drink", "Education", "Food", "Healty", "Hobbies", "Holiday",
        "Home", "Music", "Other", "Shopping", "Social", "Spirituality", "Sports", "Technology", "Travel",    }
{
}
