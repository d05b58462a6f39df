#pragma once

// The detail page's view model as QML knows it: a typed handle.
#include "data/viewmodels/item_detail_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct ItemDetailViewModelQml {
    Q_GADGET
    QML_FOREIGN(tarvo::ItemDetailViewModel)
    QML_NAMED_ELEMENT(ItemDetailViewModel)
    QML_UNCREATABLE("Made by ItemDetailScreenModel")
};

} // namespace tarvo
