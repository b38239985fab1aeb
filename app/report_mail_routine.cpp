#include "app/report_mail_routine.h"

#include "app/report_mail.h"

namespace app {

platform::IEnumerator SendReportMailRoutine(std::string reportText, std::string subject) {
  ReportMail::SendReportMail(reportText, subject);
  co_yield nullptr;
}

}  // namespace app
