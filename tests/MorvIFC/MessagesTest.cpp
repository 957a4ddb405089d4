// IFC++'s messages into a handle's record: error lines, parse progress, and reports from several threads at once.
#include <gtest/gtest.h>

#include <thread>

#include "IfcPlusPlusBackend/ContextData.h"

namespace {

// Builds a shared status message with the given fields. Its defaults are empty text, progress -1
// and an empty progress type, which the progress test below shows are never counted as parse
// progress.
std::shared_ptr<StatusCallback::Message> message(StatusCallback::MessageType type, const std::wstring& text = L"",
                                                 double value = -1, const std::string& progressType = "") {
  auto m = std::make_shared<StatusCallback::Message>();
  m->m_message_type = type;
  m->m_message_text = text;
  m->m_progress_value = value;
  m->m_progress_type = progressType;
  return m;
}

TEST(IfcMessages, ErrorsBecomeLinesWithoutATrailingLineFeed) {
  IFCPP::ContextData data;
  IFCPP::ContextReports reports(data);
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_ERROR, L"A"));
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_WARNING, L"warning"));
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_ERROR, L"B"));
  IfcFrontEnd::OnMessage(&reports, nullptr);
  // "A" and "B" are joined by one line feed with none after the last, while the warning and the
  // null message add nothing.
  EXPECT_EQ(data.errorText, L"A\nB");
}

TEST(IfcMessages, OnlyNonNegativeParseProgressCountsAsFourFifths) {
  IFCPP::ContextData data;
  IFCPP::ContextReports reports(data);
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_PROGRESS_VALUE, L"", 0.5, "parse"));
  // Parse progress is scaled by 0.8: a value of 0.5 gives 0.5 * 0.8 = 0.4.
  EXPECT_DOUBLE_EQ(data.progress, 0.4);
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_PROGRESS_VALUE, L"", 0.9, "geometry"));
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_PROGRESS_VALUE, L"", -1, "parse"));
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_PROGRESS_VALUE, L"", 0.9, "parser"));
  IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_PROGRESS_TEXT, L"text", 0.9, "parse"));
  // A "geometry" type, a negative value, the type "parser" and a text message each leave 0.4 as it
  // was, so only a non-negative value of exactly "parse" counts.
  EXPECT_DOUBLE_EQ(data.progress, 0.4);
}

TEST(IfcMessages, ReportsFromManyThreadsAllArrive) {
  IFCPP::ContextData data;
  IFCPP::ContextReports reports(data);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) IfcFrontEnd::OnMessage(&reports, message(StatusCallback::MESSAGE_TYPE_ERROR, L"e"));
    });
  for (auto& thread : threads) thread.join();
  // 1600 errors of one character each, with a line feed between every two, make 1600 + 1599 = 3199
  // characters. A lost or torn append from a racing thread shows up as a different length.
  EXPECT_EQ(data.errorText.size(), 8u * 200u * 2u - 1u);
}

}  // namespace
