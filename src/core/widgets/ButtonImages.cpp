/*
 * Maps picture numbers to the current style's standard icons and applies them to buttons through
 * their "Tag" property. setButtonTag sets one button, and ListaImagens sets every tagged button of
 * a form.
 */
#include "core/widgets/ButtonImages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>

namespace zc::core {

QIcon buttonImage(int tag) {
    QStyle* s = QApplication::style();
    switch (tag) {
    case 1: return s->standardIcon(QStyle::SP_TrashIcon);
    case 2: return s->standardIcon(QStyle::SP_DialogCloseButton);
    case 3: return s->standardIcon(QStyle::SP_FileDialogNewFolder);
    case 4: return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case 5: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 7: return s->standardIcon(QStyle::SP_DialogSaveButton);
    case 8: return s->standardIcon(QStyle::SP_FileDialogInfoView);
    case 9: return s->standardIcon(QStyle::SP_DialogApplyButton);
    case 10: return s->standardIcon(QStyle::SP_DialogCancelButton);
    case 16: return s->standardIcon(QStyle::SP_FileIcon);
    case 27: return s->standardIcon(QStyle::SP_FileDialogListView);
    // Numbers without a case, such as 6 or 11, give a null icon.
    default: return {};
    }
}

void setButtonTag(QAbstractButton* button, int tag) {
    button->setProperty("Tag", tag);
    // The property is always stored, but a tag of 0 or below leaves the button's icon as it was.
    if (tag > 0) button->setIcon(buttonImage(tag));
}

void ListaImagens(QWidget* form) {
    // findChildren searches recursively, so buttons inside nested panels are included. A button
    // without the property reads as 0 and is skipped.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        const int tag = b->property("Tag").toInt();
        if (tag > 0) b->setIcon(buttonImage(tag));
    }
}

}  // namespace zc::core
