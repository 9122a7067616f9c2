#pragma once

#include "library/TQLibraryObject.h"

#include <QAbstractItemModel>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

// The sidebar's tree of nodes over library objects: the content's objects at
// the top, each node's children from its object's children. A library object
// may sit in several folders, so rows are nodes, not objects. Children are
// made when first asked for.
class TQSidebarTreeController : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The role under which a row names the cell it is drawn with.
    static constexpr int kCellIdentifierRole = Qt::UserRole + 1;

    struct Node {
        TQLibraryObjectRef object;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool childrenBuilt = false;
    };

    explicit TQSidebarTreeController(QObject *parent = nullptr);
    ~TQSidebarTreeController() override;

    void setContent(const TQLibraryObjectList &objects);
    TQLibraryObjectList content() const { return m_content; }
    // Builds the nodes again from the content.
    void rearrangeObjects();

    // Which rows are headers, and what the cells are called; set by the sidebar.
    void setHeaderTest(std::function<bool(const TQLibraryObjectRef &)> isHeader) { m_isHeader = std::move(isHeader); }
    void setIndexMode(bool indexMode, QString indexCellIdentifier);
    bool indexMode() const { return m_indexMode; }

    Node *nodeForIndex(const QModelIndex &index) const;
    QModelIndex indexForNode(const Node *node) const;
    QList<int> indexPathOfNode(const Node *node) const;
    Node *nodeAtIndexPath(const QList<int> &path) const;
    QModelIndex indexForIndexPath(const QList<int> &path) const;
    QList<Node *> topNodes() const;
    QList<Node *> childNodes(Node *node) const;

    // The object's children changed: every node of it lists them again.
    void objectChildrenChanged(const TQLibraryObjectRef &object);
    // Removes a node's object from its parent node's object, and the row.
    void removeNode(Node *node);
    // Inserts an object at a path (the last position an index among the
    // children of the folder the rest of the path names).
    void insertObject_atIndexPath(const TQLibraryObjectRef &object, const QList<int> &path);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void buildChildren(Node *node) const;
    static std::unique_ptr<Node> makeNode(const TQLibraryObjectRef &object, Node *parent);
    void reloadChildrenOfNode(Node *node);
    void collectNodesOfObject(Node *node, const TQLibraryObject *object, QList<Node *> &found) const;

    TQLibraryObjectList m_content;
    // The invisible root: its children are the content's nodes.
    std::unique_ptr<Node> m_root;
    std::function<bool(const TQLibraryObjectRef &)> m_isHeader;
    bool m_indexMode = false;
    QString m_indexCellIdentifier;
};
