#include "boards/owned.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Shape {
  virtual ~Shape() = default;
  virtual std::shared_ptr<Shape> clone() const = 0;
  int size = 0;
};
struct Square : Shape {
  std::shared_ptr<Shape> clone() const override { return std::make_shared<Square>(*this); }
};

TEST(Owned, CopyingClonesMovingMovesAndEmptyStaysEmpty) {
  Owned<Shape> a = std::make_shared<Square>();
  a->size = 3;
  Owned<Shape> b = a;
  ASSERT_TRUE(b);
  EXPECT_NE(b.get(), a.get());
  EXPECT_NE(dynamic_cast<Square*>(b.get()), nullptr); // the dynamic type survives
  b->size = 5;
  EXPECT_EQ(a->size, 3);

  Owned<Shape> c;
  c = a; // assignment clones too
  EXPECT_NE(c.get(), a.get());
  EXPECT_EQ(c->size, 3);

  Shape* held = a.get();
  Owned<Shape> d = std::move(a);
  EXPECT_EQ(d.get(), held);
  EXPECT_FALSE(a); // NOLINT(bugprone-use-after-move): moved-from is empty

  Owned<Shape> none;
  Owned<Shape> alsoNone = none;
  EXPECT_FALSE(alsoNone);
  EXPECT_EQ(alsoNone, nullptr);

  // A share keeps the object alive while the holder lets it go.
  std::shared_ptr<Shape> kept = d.share();
  d = nullptr;
  EXPECT_EQ(kept.get(), held);
}

} // namespace
