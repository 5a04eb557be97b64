// The per-thread count of COM initialisations and object creation depending on it.
#include "platform/com/com_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/com_object.h"

namespace zandrel {
namespace {

TEST(ComThreadTest, CountsInitialisationsPerThread) {
  ASSERT_EQ(ComInitializationCount(), 0);
  CoUninitialize();  // below zero changes nothing
  EXPECT_EQ(ComInitializationCount(), 0);

  ComObject object;
  EXPECT_FALSE(object.CreateObject("VBScript.RegExp"));
  EXPECT_TRUE(object.IsEmpty());

  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(ComInitializationCount(), 2);
  EXPECT_TRUE(object.CreateObject("VBScript.RegExp"));

  std::thread other([] {
    EXPECT_EQ(ComInitializationCount(), 0);
    ComObject there;
    EXPECT_FALSE(there.CreateObject("VBScript.RegExp"));
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
  });
  other.join();

  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(ComInitializationCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);  // back to a first initialisation
  CoUninitialize();
}

}  // namespace
}  // namespace zandrel
