/*
 * Constructs the plain combo box, handing the parent to QComboBox.
 */
#include "components/AdvancedComboBox.h"

TAdvancedComboBox::TAdvancedComboBox(QWidget* AParent) : QComboBox(AParent) {}
