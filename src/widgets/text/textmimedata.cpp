// SPDX-License-Identifier: MIT
#include "textmimedata.h"

namespace tavendro {

QVariant TextMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // An invalid variant stands for no data in this format.
    if (!hasFormat(mimeType))
        return {};
    if (type.id() == QMetaType::QString)
        return m_text.toString();
    // Every type but QString gets the UTF-8 bytes, not only QByteArray.
    return m_text.toUtf8();
}

} // namespace tavendro
