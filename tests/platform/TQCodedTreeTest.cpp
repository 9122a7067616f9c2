#include "platform/TQCodedTree.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/ArchiveInspection.h"

#include <gtest/gtest.h>

namespace {

// A folder of an archive: strong children, like the library's nodes, and a
// count of the folders alive so a test sees what a decode leaves behind.
class CodedFolder : public TQCodingObject
{
public:
    TQ_CODING_CLASS(CodedFolder)
    static inline int alive = 0;

    CodedFolder() { ++alive; }
    ~CodedFolder() override { --alive; }

    std::vector<std::shared_ptr<CodedFolder>> children;

    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        coder.encodeObjectArray(children, QStringLiteral("children"));
    }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        children = coder.decodeArrayOfObjectsOfClass<CodedFolder>(QStringLiteral("children"));
        // A value that fails the decode after the children are in place.
        if (coder.containsValueForKey(QStringLiteral("broken")))
            coder.failWithError(QStringLiteral("broken folder"));
    }
    void releaseDecodedReferences() override { children.clear(); }
};

std::vector<std::shared_ptr<CodedFolder>> childrenOfFolder(const CodedFolder &folder)
{
    return folder.children;
}

QCborMap codedFolder(const QList<qint64> &childIds, bool broken = false)
{
    QCborArray children;
    for (const qint64 id : childIds)
        children.append(archiveReference(id));
    QCborMap folder{{QStringLiteral("$class"), QStringLiteral("CodedFolder")}, {QStringLiteral("children"), children}};
    if (broken)
        folder.insert(QStringLiteral("broken"), true);
    return folder;
}

// Objects 1.. of the list; object 1 is the root.
QByteArray folderArchive(const QList<QCborMap> &folders)
{
    QCborArray objects{QCborValue(QCborValue::Null)};
    for (const QCborMap &folder : folders)
        objects.append(folder);
    return handMadeArchive(objects);
}

// What a reader of trees does: refuses a decode that failed or whose objects
// do not form a tree, and lets go of them.
std::shared_ptr<CodedFolder> decodedTree(const QByteArray &data, int maximumDepth = 64)
{
    TQKeyedUnarchiver unarchiver(data, {TQCodingClass::of<CodedFolder>()});
    std::shared_ptr<CodedFolder> root = unarchiver.decodeRootObject<CodedFolder>();
    if (root && TQCodedTree::isTree<CodedFolder>({root}, childrenOfFolder, maximumDepth))
        return root;
    unarchiver.releaseDecodedObjects();
    return nullptr;
}

} // namespace

// A clean-up that freed one object and then read it would show under the
// sanitizer run; a loop left unbroken shows in the count of live folders.
TEST(TQCodedTree, ARefusedDecodeFreesEveryObjectItMadeOnce)
{
    const struct {
        const char *what;
        QByteArray data;
    } cases[] = {
        // 1 holds 2 and 3, which share 4.
        {"two folders sharing a child", folderArchive({codedFolder({2, 3}), codedFolder({4}), codedFolder({4}), codedFolder({})})},
        {"a child shared by a folder and its subfolder",
         folderArchive({codedFolder({2, 3}), codedFolder({3}), codedFolder({})})},
        {"a child listed twice", folderArchive({codedFolder({2, 2}), codedFolder({})})},
        {"a folder holding itself", folderArchive({codedFolder({1})})},
        {"a cycle below the root", folderArchive({codedFolder({2}), codedFolder({3}), codedFolder({2})})},
        // The cycle 2-3 is complete when folder 4 fails the decode.
        {"a decode failing after a cycle formed",
         folderArchive({codedFolder({2, 4}), codedFolder({3}), codedFolder({2}), codedFolder({}, true)})},
        {"folders nested deeper than allowed",
         folderArchive({codedFolder({2}), codedFolder({3}), codedFolder({4}), codedFolder({})})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(CodedFolder::alive, 0);
        EXPECT_EQ(decodedTree(c.data, 2), nullptr);
        EXPECT_EQ(CodedFolder::alive, 0);
    }
}

TEST(TQCodedTree, ATreeIsKeptWhole)
{
    {
        const std::shared_ptr<CodedFolder> root =
            decodedTree(folderArchive({codedFolder({2, 3}), codedFolder({4}), codedFolder({}), codedFolder({})}));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(CodedFolder::alive, 4);
        ASSERT_EQ(root->children.size(), 2u);
        EXPECT_EQ(root->children[0]->children.size(), 1u);
    }
    EXPECT_EQ(CodedFolder::alive, 0);
}

TEST(TQCodedTree, TheShapeCheckVisitsEachNodeOnce)
{
    // Thirty levels of shared pairs: 2^30 paths, sixty-one nodes.
    std::vector<std::shared_ptr<CodedFolder>> level{std::make_shared<CodedFolder>()};
    for (int depth = 0; depth < 30; ++depth) {
        auto left = std::make_shared<CodedFolder>();
        auto right = std::make_shared<CodedFolder>();
        left->children = level;
        right->children = level;
        level = {left, right};
    }
    int visits = 0;
    const auto countingChildren = [&visits](const CodedFolder &folder) {
        ++visits;
        return folder.children;
    };
    EXPECT_FALSE(TQCodedTree::isTree(level, countingChildren));
    EXPECT_LE(visits, 61);

    auto leaf = std::make_shared<CodedFolder>();
    EXPECT_TRUE(TQCodedTree::isTree<CodedFolder>({leaf}, childrenOfFolder, 0));
    EXPECT_FALSE(TQCodedTree::isTree<CodedFolder>({nullptr}, childrenOfFolder));
    for (auto &folder : level)
        folder->children.clear();
}
