#pragma once
// Button pictures by number, one set for the whole program. A button carries its picture number in
// the dynamic property "Tag" (the number of the original image list: 1 delete, 2 leave, 3 include,
// 4 view, 5 criteria, 7 print, 8 change, 9 confirm/select, 10 cancel, 16 preview, 27 filter);
// ListaImagens gives every such button of a form its picture.

#include <QIcon>

class QAbstractButton;
class QWidget;

namespace zc::core {

QIcon buttonImage(int tag);
// Sets the "Tag" property of a button and its picture.
void setButtonTag(QAbstractButton* button, int tag);
// Walks the buttons of a form and sets the picture of each whose "Tag" is above 0.
void ListaImagens(QWidget* form);

}  // namespace zc::core
