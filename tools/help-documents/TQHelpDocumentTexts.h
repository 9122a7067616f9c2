#pragma once

#include <QString>

// The texts of the two help documents, as HTML for QTextDocument.
namespace TQHelpDocumentTexts {

QString whatsNewHtml();
QString usersGuideHtml();

} // namespace TQHelpDocumentTexts
