// The plain combo box of the settings containers: a combo box that adds
// nothing of its own, kept as a class so that rows can tell it apart.
#pragma once

#include <QComboBox>

class TAdvancedComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TAdvancedComboBox(QWidget* AParent = nullptr);
};
