import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, useHarness } from "../harness/index.mjs";
import { bountyEvent, textsOf, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();
const poster = makeUser();
const now = nowSeconds();
const bounties = Array.from({ length: 30 }, (_, i) =>
  bountyEvent(poster, { d: `b${i + 1}`, title: `Bounty ${i + 1}`, created_at: now - (i + 1) * 1000 }),
);
const titles = (n) => bounties.slice(0, n).map((_, i) => `Bounty ${i + 1}`);

describe("home paging", () => {
  before(() => harness.relay.publish(bounties));

  it("loads five older bounties per press and stops at 25 with 'go outside'", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/");
    await waitForTexts(page, "bounty-title", titles(10), assert);

    for (const shown of [15, 20, 25]) {
      await page.getByRole("button", { name: "more" }).click();
      await waitForTexts(page, "bounty-title", titles(shown), assert);
    }
    const stop = page.getByRole("button", { name: "go outside" });
    await stop.waitFor();
    assert.equal(await stop.isDisabled(), true);
    assert.equal(await page.getByRole("button", { name: "more" }).count(), 0);

    const pages = session.traffic.loadsForKinds([30050]).map(([filter]) => filter);
    assert.deepEqual(
      pages.map(({ limit, until }) => ({ limit, older: until !== undefined })),
      // Five older ones per press, plus the listed bounty of the oldest second,
      // which the inclusive until sends again.
      [
        { limit: 10, older: false },
        { limit: 6, older: true },
        { limit: 6, older: true },
        { limit: 6, older: true },
      ],
    );
    assert.equal((await textsOf(page, "bounty-title")).length, 25);
  });
});
